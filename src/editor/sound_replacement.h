#pragma once
#include <string>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"
#include "sound/sound_loader.h"

// The frame's dropped-sound step after the slot was taken: frees the old
// sound, loads the new one (or tells the user it could not be used and leaves
// no sound), stops the preview and probes the save file.
void ReplaceSound(SliceEditor& editor, EditorServices& services, const std::string& path);

// The notice shown when a chained Ogg Vorbis file was read only up to a link
// of another format.
std::string LinksLeftOutNotice(const LinksLeftOut& leftOut);

// The notice shown when a sound cannot be used: what, which file, and why.
std::string SoundLoadFailureText(const std::string& path, const SoundLoadResult& result);

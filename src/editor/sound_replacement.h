#pragma once
#include <string>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"
#include "sound/sound_loader.h"

// The frame's dropped-sound step after the slot was taken: loads the new
// sound whole first; one that cannot be used is told and changes nothing.
// Otherwise the old sound's unsaved layout is kept as its recovery copy, the
// new sound takes its place, the preview stops, the save file is probed and
// the new sound's copy offered.
void ReplaceSound(SliceEditor& editor, EditorServices& services, const std::string& path);

// The notice shown when a chained Ogg Vorbis file was read only up to a link
// of another format.
std::string LinksLeftOutNotice(const LinksLeftOut& leftOut);

// The notice shown when a sound cannot be used: what, which file, and why.
std::string SoundLoadFailureText(const std::string& path, const SoundLoadResult& result);

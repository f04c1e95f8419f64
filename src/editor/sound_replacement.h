#pragma once
#include <string>

#include "editor/slice_editor.h"

// The frame's dropped-sound step after the slot was taken: frees the old
// sound, loads the new one (or tells the user it could not be used and leaves
// no sound), stops the preview and probes the save file.
void ReplaceSound(SliceEditor& editor, const std::string& path);

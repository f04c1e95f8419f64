#pragma once
#include <string>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// Whether the file's first bytes are "MThd" (a MIDI file, whatever its name).
bool FileStartsAsMidi(const std::string& path);

// A dropped MIDI file: proposals over the loaded sound, or, with no sound
// loaded, a notice that a sound comes first.
void TakeDroppedMidi(SliceEditor& editor, EditorServices& services, const std::string& path);

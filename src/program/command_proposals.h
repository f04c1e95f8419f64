#pragma once
#include <cstdio>

#include "editor/slice_editor.h"
#include "program/command_line.h"

// --onsets and --midi of the headless export: sets a marker at every onset
// (snapped to the editor's grid) and at every note. Says what it placed on
// `err`; false (with the reason on `err`) when the MIDI file cannot be used.
bool PlaceCommandLineProposals(SliceEditor& editor, const CommandLine& line, std::FILE* err);

#pragma once
#include <cstdio>

#include "chart/sound_document.h"
#include "program/command_line.h"
#include "sound/sound_clip.h"

// --onsets and --midi of the headless export: sets a marker of the document
// at every onset of `sound` (snapped to the document's grid) and at every
// note, below `lengthTicks`. Says what it placed on `err`; false (with the
// reason on `err`) when the MIDI file cannot be used.
bool PlaceCommandLineMarkers(SoundDocument& document, const SoundClip& sound, std::int32_t lengthTicks,
                             const CommandLine& line, std::FILE* err);

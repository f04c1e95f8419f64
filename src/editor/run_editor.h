#pragma once
#include <cstdint>

#include "editor/slice_editor.h"
#include "platform/platform_services.h"

// Creates the editor on the platform, runs frames until Esc or the quit
// request, and frees the sound.
void RunEditor(PlatformServices& platform);

// Runs frames until one ends the loop.
void FrameLoop(SliceEditor& editor);

// One frame; false when it ended the loop.
bool RunFrame(SliceEditor& editor);

// The sound's length in ticks at BPM × 100, in 64-bit steps that truncate in
// the fixed order. The rate, bits and channels must not be 0.
std::int32_t LengthInTicks(const SoundClip& sound, std::int32_t bpm100);

// Into 0 .. min(lengthTicks, 49152), down to the grid line; sets marker 0.
void ClampAndSnapCursor(SliceEditor& editor);

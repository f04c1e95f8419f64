#pragma once
#include <cstdint>

#include "editor/slice_editor.h"
#include "sound/sound_clip.h"

// The sound's length in ticks at BPM × 100, in 64-bit steps that truncate in
// the fixed order; a sound under 125 frames truncates once, at the end.
// The rate, bits and channels must not be 0.
std::int32_t LengthInTicks(const SoundClip& sound, std::int32_t bpm100);

// What every frame derives after the commands: the length in ticks at the
// current BPM (kept without a usable sound), then the cursor clamped and
// snapped and marker 0 set. (The peak summary, which only the screen needs,
// is the drawing's to start.)
void SettleFrameState(SliceEditor& editor);

// Into 0 .. min(lengthTicks, 49152), down to the grid line; sets marker 0.
void ClampAndSnapCursor(SliceEditor& editor);

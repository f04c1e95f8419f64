#pragma once
#include <cstdint>

#include "chart/slice_plan.h"
#include "editor/slice_editor.h"
#include "sound/sound_clip.h"

// What every frame derives after the commands: the length in ticks at the
// current BPM (kept without a usable sound), then the cursor clamped and
// snapped and marker 0 set. (The peak summary, which only the screen needs,
// is the drawing's to start.)
void SettleFrameState(SliceEditor& editor);

// Into 0 .. min(lengthTicks, 49152), down to the grid line; sets marker 0.
void ClampAndSnapCursor(SliceEditor& editor);

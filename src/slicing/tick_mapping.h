#pragma once
#include <cstdint>

#include "editor/slice_editor.h"

// Tick to frame index of the loaded sound, with the editor's shift and BPM.
std::int32_t TickToSample(const SliceEditor& editor, std::int64_t tick);

#pragma once
#include <cstdint>

#include "slicing/ticks.h"

// The tick whose span of frames holds `frame`: the largest tick t with
// TickToSample(grid, t) <= frame, as the slicer maps ticks (shift included).
// 0 without a sound (rate 0) or at BPM 0.
std::int64_t SampleToTick(const TickGrid& grid, std::int64_t frame);

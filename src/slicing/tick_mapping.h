#pragma once
#include <cstdint>

#include "slicing/ticks.h"

// Tick to frame index of the sound, with the grid's shift and BPM; 0 without
// a sound (rate 0) or at BPM 0.
std::int32_t TickToSample(const TickGrid& grid, std::int64_t tick);

// The inverse of TickToSample without its truncation: the tick, with
// fraction, whose boundary falls on frame `frame`; 0 without a sound or at BPM 0.
double TickAtFrame(const TickGrid& grid, double frame);

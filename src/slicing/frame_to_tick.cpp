#include "slicing/frame_to_tick.h"

#include <cmath>

#include "slicing/tick_mapping.h"

std::int64_t SampleToTick(const TickGrid& grid, std::int64_t frame) {
  if (grid.bpm100 <= 0 || grid.sampleRate <= 0) return 0;
  // The inverse in doubles lands within a tick of the answer; a few steps
  // settle it against the mapping itself (bounded: the mapping saturates at 32 bits).
  const double estimate = static_cast<double>(frame) * grid.bpm100 / (125.0 * grid.sampleRate) - grid.shift * 0.25;
  auto tick = static_cast<std::int64_t>(std::floor(estimate));
  for (int step = 0; step < 4 && TickToSample(grid, tick + 1) <= frame; ++step) ++tick;
  for (int step = 0; step < 4 && TickToSample(grid, tick) > frame; ++step) --tick;
  return tick;
}

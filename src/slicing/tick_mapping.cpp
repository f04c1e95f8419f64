#include "slicing/tick_mapping.h"

#include <cmath>
#include <limits>

std::int32_t TickToSample(const TickGrid& grid, std::int64_t tick) {
  // The evaluation order is part of the result: at 44.1 kHz and 120.00 BPM
  // tick 1128 gives 518174, where exact arithmetic would give 518175.
  const double frames =
      ((static_cast<double>(tick) + grid.shift * 0.25) * grid.sampleRate / grid.bpm100) * 125;
  if (!std::isfinite(frames)) return 0;  // BPM 0 before the frame has normalised it
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  if (frames <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (frames >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(frames);
}

double TickAtFrame(const TickGrid& grid, double frame) {
  if (grid.sampleRate <= 0 || grid.bpm100 <= 0) return 0;
  return frame / 125 * grid.bpm100 / grid.sampleRate - grid.shift * 0.25;
}

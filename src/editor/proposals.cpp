/*
 * Turns onset frames or raw ticks into a sorted list without repeats; both routes end in
 * MergeTicks, so they share its limits and its count.
 */
#include "editor/proposals.h"

#include <algorithm>
#include <cmath>

#include "slicing/tick_mapping.h"

ProposedTicks MergeTicks(std::vector<std::int32_t> ticks, std::int32_t end) {
  std::erase_if(ticks, [end](std::int32_t t) { return t <= 0 || t >= end || t > MarkerEnd; });
  std::sort(ticks.begin(), ticks.end());
  // Counted after the range filter, so only repeats count as merged: 96, 48, 96 gives 48, 96 and
  // merged 1.
  const std::size_t all = ticks.size();
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
  const auto merged = static_cast<std::int32_t>(all - ticks.size());
  return {std::move(ticks), merged};
}

ProposedTicks SnapOnsets(const std::vector<std::int64_t>& frames, const TickGrid& tickGrid, std::int32_t grid,
                         std::int32_t end) {
  // A grid of 16 gives steps of 12 ticks, so tick 100 snaps to 96; without a grid each tick is a
  // line.
  const double step = grid > 0 ? static_cast<double>(TicksPerMeasure) / grid : 1.0;
  std::vector<std::int32_t> ticks;
  ticks.reserve(frames.size());
  // A hit in the sound's first 30 ms is the one marker 0 already cuts at.
  const double startFrames = 0.030 * tickGrid.sampleRate;
  for (std::int64_t frame : frames) {
    if (static_cast<double>(frame) < startFrames) continue;
    const double tick = TickAtFrame(tickGrid, static_cast<double>(frame));
    const double snapped = std::round(tick / step) * step;
    // Checked as a double, since converting an out-of-range value to an integer is undefined.
    if (snapped > 0 && snapped <= MarkerEnd) ticks.push_back(static_cast<std::int32_t>(snapped));
  }
  return MergeTicks(std::move(ticks), end);
}

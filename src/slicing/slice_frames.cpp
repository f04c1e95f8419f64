#include "slicing/slice_frames.h"

#include <algorithm>

#include "slicing/tick_mapping.h"

std::vector<std::int32_t> SliceBoundaries(const MarkerArray& markers, std::int32_t lengthTicks) {
  const std::int32_t limit = std::min(lengthTicks, MarkerEnd);
  std::vector<std::int32_t> boundaries;
  for (std::int32_t tick = 1; tick < limit; ++tick)
    if (MarkerAt(markers, tick)) boundaries.push_back(tick);
  return boundaries;
}

std::vector<SliceFrames> SliceFramesOf(const MarkerArray& markers, std::int32_t lengthTicks, const TickGrid& grid,
                                       std::int64_t soundFrames) {
  // The whole sound, however long: a fixed large frame number would cut off
  // the end of a sound of more than 37 minutes.
  const auto pastTheEnd = static_cast<std::int32_t>(std::min<std::int64_t>(soundFrames, INT32_MAX));
  std::vector<SliceFrames> slices;
  std::int32_t previous = 0;
  for (const std::int32_t boundary : SliceBoundaries(markers, lengthTicks)) {
    slices.push_back({TickToSample(grid, previous), TickToSample(grid, boundary)});
    previous = boundary;
  }
  slices.push_back({TickToSample(grid, previous), pastTheEnd});
  return slices;
}

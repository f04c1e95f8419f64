#pragma once
#include <cstdint>
#include <vector>

#include "slicing/ticks.h"

// The frames one slice covers.
struct SliceFrames {
  std::int32_t startFrame = 0;
  std::int32_t endFrame = 0;
};

// The ticks where slices start after tick 0: each marker from tick 1 up to
// `lengthTicks` or the end of the marker array, whichever comes first.
std::vector<std::int32_t> SliceBoundaries(const MarkerArray& markers, std::int32_t lengthTicks);

// The frames of every slice of a layout, in order: from one boundary to the
// next, the first from tick 0, the last to the end of the sound
// (`soundFrames`, however long).
std::vector<SliceFrames> SliceFramesOf(const MarkerArray& markers, std::int32_t lengthTicks, const TickGrid& grid,
                                       std::int64_t soundFrames);

#pragma once
#include <cstdint>

#include "slicing/ticks.h"

// The layout of one sound as the save file holds it: the document that a
// save writes, a load replaces, and an undo would keep.
struct SliceLayout {
  std::int32_t bpmWhole = 120;     // at least 30 after every frame
  std::int32_t bpmHundredths = 0;  // 0..99 after every frame
  std::int32_t tailMs = 40;        // 0..1000
  std::int32_t shift = -4;         // quarter ticks added to every boundary, -48..48
  MarkerArray markers{};           // 1 = a slice starts here

  // BPM × 100 as one integer (12000 for 120.00).
  std::int32_t Bpm100() const { return bpmWhole * 100 + bpmHundredths; }
  bool MarkerAt(std::int64_t tick) const { return ::MarkerAt(markers, tick); }

  bool operator==(const SliceLayout&) const = default;
};

inline constexpr std::int32_t BpmWholeMin = 30;

// After the BPM keys: only the exact hundredths -1 and 100 carry; the lower
// limit holds the whole part alone.
void NormaliseBpm(SliceLayout& layout);

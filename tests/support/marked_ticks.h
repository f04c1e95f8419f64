#pragma once
// Markers as the list of ticks that hold one, so a failed check prints them.
#include <array>
#include <cstdint>
#include <vector>

#include "editor/slice_editor.h"

inline std::vector<int> MarkedTicks(const std::array<std::uint8_t, MarkerCount>& markers) {
  std::vector<int> ticks;
  for (int t = 0; t < MarkerCount; ++t)
    if (markers[t] != 0) ticks.push_back(t);
  return ticks;
}

inline std::vector<int> MarkedTicks(const SliceEditor& editor) { return MarkedTicks(editor.layout.markers); }

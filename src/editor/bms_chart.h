#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/bms_text.h"

// One slice as the chart places it: a BGM note at its marker playing its file.
struct BmsSlice {
  std::int32_t tick = 0;       // the marker, 192 ticks per measure
  std::int32_t wavNumber = 0;  // as the clipboard text numbers it
  std::string fileName;        // the slice's file, beside the chart
};

struct BmsChart {
  std::string title;
  std::int32_t bpm100 = 12000;  // BPM × 100
  bool base62 = false;          // numbers spelled in base 62 (0-9, A-Z, a-z) under #BASE 62
  std::vector<BmsSlice> slices;
};

// The slices as chart content: a #WAV definition and a note for each slice
// from tick 0 on.
ChartContent ContentOf(const BmsChart& chart);

// The chart's .bms text (WriteBmsText of its content).
std::string BmsChartText(const BmsChart& chart);

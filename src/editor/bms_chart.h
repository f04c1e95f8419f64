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

// What keeps a chart's names from being written as they are.
enum class BmsNameFault {
  None,
  ControlCharacter,   // a line end or another control character: it would start lines of its own
  NoShiftJisCode,     // a character Shift_JIS has no code for
  NotKeptInShiftJis,  // a file name character a code page 932 reader reads as another
};

struct BmsNameCheck {
  BmsNameFault fault = BmsNameFault::None;
  std::string name;        // the title or file name at fault
  char32_t character = 0;  // its first character at fault
};

// The title and every #WAV file name: no control characters, every
// character with a Shift_JIS code, and each file name read back exactly by
// a code page 932 reader (so that its notes find the file). The title may
// keep look-alikes.
BmsNameCheck CheckBmsNames(const BmsChart& chart);

// The slices as chart content: one #WAV definition per WAV number (the
// first slice's file: slices that share a number share its definition) and
// a note for each slice from tick 0 on.
ChartContent ContentOf(const BmsChart& chart);

// The chart's .bms text (WriteBmsText of its content).
std::string BmsChartText(const BmsChart& chart);

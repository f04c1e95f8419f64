#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The highest number two digits spell: ZZ (1295) in base 36, zz (3843) in base 62.
std::int32_t HighestBmsNumber(bool base62);

// `number` in two digits of base 36 or 62; nothing when two do not hold it or it is below 0.
std::optional<std::string> BmsNumberLabel(std::int32_t number, bool base62);

// "120", "128.5", "133.33": the BPM without trailing zeros.
std::string BmsBpmText(std::int32_t bpm100);

// The chart as UTF-8 text with CR LF line ends: #PLAYER 1, #TITLE, #BPM,
// #BASE 62 when asked, one #WAVxx line per WAV number (the first slice's file), then for each measure that
// holds notes one BGM line (channel 01) at the fewest equal divisions of the
// measure that place every note exactly. Slices whose number two digits do
// not spell are left out (the caller checks HighestBmsNumber first).
std::string BmsChartText(const BmsChart& chart);

#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A numbered sound the chart names: a #WAV definition.
struct ChartSound {
  std::int32_t wavNumber = 0;
  std::string fileName;  // beside the chart
};

// A BGM note: the sound of `wavNumber` starts at `tick`.
struct ChartNote {
  std::int32_t tick = 0;  // 192 per measure
  std::int32_t wavNumber = 0;
};

// A whole sound played once from its start, cut at its markers (a bmson
// sound channel): the slices' notes without slice files.
struct ChartStem {
  std::string fileName;  // the whole sound, beside the chart
  // When the sound's first frame plays, in quarter ticks: the negated shift,
  // since each slice starts that much before its marker in the sound.
  std::int32_t startQuarterTicks = 0;
  std::vector<std::int32_t> markerTicks;  // ascending, 192 per measure
};

// What a chart file holds, whatever its format.
struct ChartContent {
  std::string title;
  std::int32_t bpm100 = 12000;  // BPM × 100
  std::int32_t base = 36;       // 36 or 62: how two-digit numbers are spelled
  std::int32_t lengthTicks = 0;  // the music's length, which the bar lines cover
  std::vector<ChartSound> sounds;
  std::vector<ChartNote> bgmNotes;
  std::vector<ChartStem> stems;
};

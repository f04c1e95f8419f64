#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "chart/chart_content.h"

// The highest number two digits spell: ZZ (1295) in base 36, zz (3843) in base 62.
std::int32_t HighestBmsNumber(bool base62);

// `number` in two digits of base 36 or 62; nothing when two do not hold it or it is below 0.
std::optional<std::string> BmsNumberLabel(std::int32_t number, bool base62);

// "120", "128.5", "133.33": the BPM without trailing zeros.
std::string BmsBpmText(std::int32_t bpm100);

// The chart as UTF-8 text with CR LF line ends: #PLAYER 1, #GENRE, #TITLE,
// #ARTIST, #BPM, #PLAYLEVEL, #RANK and #TOTAL, #BASE 62 when asked, one #WAVxx line per sound, then for each measure that
// holds notes its BGM lines (channel 01), each at the fewest equal divisions
// of the measure that place its notes exactly; notes that share a tick go on
// as many lines as there are of them. Sounds and notes whose number two
// digits do not spell, and notes before tick 0, are left out (the caller
// checks HighestBmsNumber first).
std::string WriteBmsText(const ChartContent& chart);

#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "chart/chart_content.h"

// Pulses per beat in the bmson the program writes.
inline constexpr std::int32_t BmsonResolution = 240;

// The pulse of a tick (48 per beat).
std::int64_t BmsonPulse(std::int64_t tick);

// The chart's bmson text (JSON, UTF-8, LF line ends, version 1.0.0): the
// title and BPM, neutral values for the rest of the info, a bar line at
// every measure from 0 through the end of the music or of the last marker,
// and one sound channel per stem naming the whole sound: a BGM note (x 0)
// starting it when its first frame plays, then one continuing it (c true)
// at each later marker. Nothing when a text is not valid UTF-8.
std::optional<std::string> WriteBmsonText(const ChartContent& chart);

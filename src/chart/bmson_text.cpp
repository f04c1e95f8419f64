/*
 * Builds a bmson chart as JSON text by joining strings. Titles and file names pass through
 * JsonString, and one that is not UTF-8 makes the whole result empty rather than leaving a channel
 * out. Times go through BmsonPulse, so bar lines, sound starts and markers share one scale. The
 * BPM text is shared with the BMS writer and stands unquoted as a JSON number.
 */
#include "chart/bmson_text.h"

#include <algorithm>

#include "base/format_text.h"
#include "base/utf8_text.h"
#include "chart/bms_text.h"
#include "slicing/ticks.h"

namespace {

constexpr std::int32_t TicksPerBeat = TicksPerMeasure / 4;

// A JSON string: quotes, backslashes and control characters escaped, the
// rest kept as UTF-8; nothing when the text is not UTF-8.
std::optional<std::string> JsonString(const std::string& text) {
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t size = Utf8CharacterSize(text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    // Utf8CharacterSize gives 1 for a malformed byte, and a well-formed character of one byte is
    // below 0x80.
    if (size == 1 && byte >= 0x80) return std::nullopt;
    // Testing the first byte is enough: longer characters start at 0xC2 or above, match no case
    // and are copied whole.
    switch (byte) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (byte < 0x20)
          json += FormatText("\\u%04x", byte);
        else
          json.append(text, at, size);
    }
    at += size;
  }
  return json + "\"";
}

// The pulse where a stem's sound starts (quarter ticks rounded to the
// nearest pulse), never before the chart's start.
std::int64_t StartPulse(const ChartStem& stem) {
  // The conversion is linear, so quarter ticks give quarter pulses; adding 2 before dividing by 4
  // rounds. A start of 3 quarter ticks is 15 quarter pulses, and 17 / 4 gives pulse 4.
  const std::int64_t pulse = (BmsonPulse(stem.startQuarterTicks) + 2) / 4;
  return std::max<std::int64_t>(pulse, 0);
}

// Reads only the last marker of each stem, which relies on the markers being ascending.
std::int32_t LastTick(const ChartContent& chart) {
  std::int32_t last = chart.lengthTicks;
  for (const ChartStem& stem : chart.stems)
    if (!stem.markerTicks.empty()) last = std::max(last, stem.markerTicks.back());
  return last;
}

std::string BarLines(const ChartContent& chart) {
  // Rounds up to whole measures, at least one. The loop includes the end, so 200 ticks make 2
  // measures and bar lines at pulses 0, 960 and 1920.
  const std::int32_t measures = std::max(1, (LastTick(chart) + TicksPerMeasure - 1) / TicksPerMeasure);
  std::string lines;
  for (std::int32_t measure = 0; measure <= measures; ++measure)
    lines += FormatText("%s\n    {\"y\": %lld}", measure == 0 ? "" : ",",
                        static_cast<long long>(BmsonPulse(std::int64_t{measure} * TicksPerMeasure)));
  return lines;
}

std::string Note(std::int64_t pulse, bool continues) {
  return FormatText("{\"x\": 0, \"y\": %lld, \"l\": 0, \"c\": %s}", static_cast<long long>(pulse),
                    continues ? "true" : "false");
}

std::optional<std::string> SoundChannel(const ChartStem& stem) {
  const std::optional<std::string> name = JsonString(stem.fileName);
  if (!name) return std::nullopt;
  // Markers at or before this pulse add no note, since the opening note already stands there or
  // later.
  const std::int64_t start = StartPulse(stem);
  std::string notes = "\n        " + Note(start, false);
  for (const std::int32_t tick : stem.markerTicks)
    if (BmsonPulse(tick) > start) notes += ",\n        " + Note(BmsonPulse(tick), true);
  // The name is joined with + because FormatText would cut a long one at 511 characters.
  return "    {\n      \"name\": " + *name + ",\n      \"notes\": [" + notes + "\n      ]\n    }";
}

}  // namespace

// Multiplying first keeps the result exact: at 48 ticks per beat, one tick is 5 pulses.
std::int64_t BmsonPulse(std::int64_t tick) { return tick * BmsonResolution / TicksPerBeat; }

std::optional<std::string> WriteBmsonText(const ChartContent& chart) {
  const std::optional<std::string> title = JsonString(chart.title);
  if (!title) return std::nullopt;
  std::string channels;
  for (const ChartStem& stem : chart.stems) {
    const std::optional<std::string> channel = SoundChannel(stem);
    if (!channel) return std::nullopt;
    // The comma goes before each channel but the first, so none trails the last, which JSON
    // forbids.
    channels += (channels.empty() ? "\n" : ",\n") + *channel;
  }
  // Neutral values the chart maker edits: judge_rank and total at 100 are
  // the format's defaults (percent of the player's own).
  return "{\n"
         "  \"version\": \"1.0.0\",\n"
         "  \"info\": {\n"
         "    \"title\": " + *title + ",\n"
         "    \"subtitle\": \"\",\n"
         "    \"artist\": \"\",\n"
         "    \"subartists\": [],\n"
         "    \"genre\": \"\",\n"
         "    \"mode_hint\": \"beat-7k\",\n"
         "    \"chart_name\": \"\",\n"
         "    \"level\": 1,\n"
         "    \"init_bpm\": " + BmsBpmText(chart.bpm100) + ",\n"
         "    \"judge_rank\": 100,\n"
         "    \"total\": 100,\n"
         "    \"resolution\": " + FormatText("%d", BmsonResolution) + "\n"
         "  },\n"
         "  \"lines\": [" + BarLines(chart) + "\n  ],\n"
         "  \"bpm_events\": [],\n"
         "  \"stop_events\": [],\n"
         "  \"sound_channels\": [" + channels + (channels.empty() ? "" : "\n  ") + "],\n"
         "  \"bga\": {\"bga_header\": [], \"bga_events\": [], \"layer_events\": [], \"poor_events\": []}\n"
         "}\n";
}

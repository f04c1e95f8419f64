#include "editor/bms_chart.h"

#include <map>
#include <numeric>
#include <set>

#include "base/format_text.h"
#include "slicing/ticks.h"

namespace {

constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const char* LineEnd = "\r\n";

// The BGM line of one measure: `notes` maps a tick inside it to a label.
std::string MeasureLine(std::int32_t measure, const std::map<std::int32_t, std::string>& notes) {
  std::int32_t common = TicksPerMeasure;
  for (const auto& [tick, label] : notes) common = std::gcd(common, tick);
  const std::int32_t divisions = TicksPerMeasure / common;
  std::string line = FormatText("#%03d01:", measure);
  std::string data(static_cast<std::size_t>(divisions) * 2, '0');
  for (const auto& [tick, label] : notes) data.replace(static_cast<std::size_t>(tick / common) * 2, 2, label);
  return line + data + LineEnd;
}

}  // namespace

std::int32_t HighestBmsNumber(bool base62) { return base62 ? 62 * 62 - 1 : 36 * 36 - 1; }

std::optional<std::string> BmsNumberLabel(std::int32_t number, bool base62) {
  const std::int32_t base = base62 ? 62 : 36;
  if (number < 0 || number > HighestBmsNumber(base62)) return std::nullopt;
  return std::string{Digits[number / base], Digits[number % base]};
}

std::string BmsBpmText(std::int32_t bpm100) {
  const std::int32_t whole = bpm100 / 100;
  const std::int32_t hundredths = bpm100 % 100;
  if (hundredths == 0) return FormatText("%d", whole);
  if (hundredths % 10 == 0) return FormatText("%d.%d", whole, hundredths / 10);
  return FormatText("%d.%02d", whole, hundredths);
}

std::string BmsChartText(const BmsChart& chart) {
  std::string text = "*---------------------- HEADER FIELD";
  text += LineEnd;
  text += std::string("#PLAYER 1") + LineEnd;
  text += "#TITLE " + chart.title + LineEnd;
  text += "#BPM " + BmsBpmText(chart.bpm100) + LineEnd;
  if (chart.base62) text += std::string("#BASE 62") + LineEnd;
  text += LineEnd;
  std::map<std::int32_t, std::map<std::int32_t, std::string>> measures;
  std::set<std::int32_t> defined;
  for (const BmsSlice& slice : chart.slices) {
    const std::optional<std::string> label = BmsNumberLabel(slice.wavNumber, chart.base62);
    if (!label || slice.tick < 0) continue;
    // Slices that share a number share its one definition.
    if (defined.insert(slice.wavNumber).second) text += "#WAV" + *label + " " + slice.fileName + LineEnd;
    measures[slice.tick / TicksPerMeasure][slice.tick % TicksPerMeasure] = *label;
  }
  text += LineEnd;
  text += std::string("*---------------------- MAIN DATA FIELD") + LineEnd;
  for (const auto& [measure, notes] : measures) text += MeasureLine(measure, notes);
  return text;
}

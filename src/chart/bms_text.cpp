/*
 * Writes a chart as BMS text: header, sound definitions, then the notes measure by measure. Notes
 * are first sorted into maps by measure, line and tick, so they may arrive in any order and still
 * come out ascending. Sounds and notes get their labels from the same function and base, which
 * keeps the references matching.
 */
#include "chart/bms_text.h"

#include <map>
#include <numeric>
#include <vector>

#include "base/format_text.h"
#include "slicing/ticks.h"

namespace {

// Capitals come before small letters so that base 36 can use the first 36 entries: 36 is "10" in
// base 36 but "0a" in base 62.
constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const char* LineEnd = "\r\n";

// One BGM line of one measure: `notes` maps a tick inside it to a label.
std::string MeasureLine(std::int32_t measure, const std::map<std::int32_t, std::string>& notes) {
  // Starting from the whole measure, the common divisor shrinks to the widest grid that holds
  // every note. With 192 ticks, notes at 48 and 72 give 24, so 8 divisions with the notes in slots
  // 2 and 3. A lone note at tick 0 leaves one division.
  std::int32_t common = TicksPerMeasure;
  for (const auto& [tick, label] : notes) common = std::gcd(common, tick);
  const std::int32_t divisions = TicksPerMeasure / common;
  std::string line = FormatText("#%03d01:", measure);
  // Two characters per division; "00" marks a slot without a note.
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
  // 12000 gives "120", 12850 "128.5" and 12005 "120.05", where the padded form keeps the zero
  // after the point.
  if (hundredths == 0) return FormatText("%d", whole);
  if (hundredths % 10 == 0) return FormatText("%d.%d", whole, hundredths / 10);
  return FormatText("%d.%02d", whole, hundredths);
}

std::string WriteBmsText(const ChartContent& chart) {
  const bool base62 = chart.base == 62;
  std::string text = "*---------------------- HEADER FIELD";
  text += LineEnd;
  text += std::string("#PLAYER 1") + LineEnd;
  // Neutral values the chart maker edits; players warn without #TOTAL, and
  // 160 is what they take for a chart of no playable notes.
  text += std::string("#GENRE -") + LineEnd;
  text += "#TITLE " + chart.title + LineEnd;
  text += std::string("#ARTIST -") + LineEnd;
  text += "#BPM " + BmsBpmText(chart.bpm100) + LineEnd;
  text += std::string("#PLAYLEVEL 1") + LineEnd;
  text += std::string("#RANK 2") + LineEnd;
  text += std::string("#TOTAL 160") + LineEnd;
  if (base62) text += std::string("#BASE 62") + LineEnd;
  text += LineEnd;
  for (const ChartSound& sound : chart.sounds)
    if (const std::optional<std::string> label = BmsNumberLabel(sound.wavNumber, base62))
      text += "#WAV" + *label + " " + sound.fileName + LineEnd;
  // measure -> its lines, each a tick -> label map; the n-th note on a tick goes on line n.
  std::map<std::int32_t, std::vector<std::map<std::int32_t, std::string>>> measures;
  for (const ChartNote& note : chart.bgmNotes) {
    const std::optional<std::string> label = BmsNumberLabel(note.wavNumber, base62);
    // Division rounds toward zero, so tick -1 would otherwise land in measure 0 with a negative
    // position.
    if (!label || note.tick < 0) continue;
    std::vector<std::map<std::int32_t, std::string>>& lines = measures[note.tick / TicksPerMeasure];
    const std::int32_t inMeasure = note.tick % TicksPerMeasure;
    std::size_t line = 0;
    while (line < lines.size() && lines[line].count(inMeasure) != 0) ++line;
    if (line == lines.size()) lines.emplace_back();
    lines[line][inMeasure] = *label;
  }
  text += LineEnd;
  text += std::string("*---------------------- MAIN DATA FIELD") + LineEnd;
  for (const auto& [measure, lines] : measures)
    for (const auto& notes : lines) text += MeasureLine(measure, notes);
  return text;
}

#include "editor/bms_chart.h"

#include <map>
#include <numeric>

#include "base/format_text.h"
#include "base/shift_jis.h"
#include "base/utf8_text.h"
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

// The first control character (C0, DEL or C1) of a UTF-8 name.
std::optional<char32_t> FirstControlCharacter(const std::string& name) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x20 || byte == 0x7F) return byte;
    if (byte == 0xC2 && at + 1 < name.size() && static_cast<unsigned char>(name[at + 1]) >= 0x80 &&
        static_cast<unsigned char>(name[at + 1]) < 0xA0)
      return static_cast<unsigned char>(name[at + 1]);
  }
  return std::nullopt;
}

// The first character of a name that Shift_JIS has no code for (U+FFFD for
// bytes that are not UTF-8).
std::optional<char32_t> FirstCharacterWithoutCode(const std::string& name) {
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t size = Utf8CharacterSize(name, at);
    const std::string_view character(name.data() + at, size);
    if (!Utf8ToShiftJis(character)) {
      const std::optional<char32_t> decoded = FirstCharacterNotKeptInShiftJis(character);
      return decoded ? *decoded : U'\uFFFD';
    }
    at += size;
  }
  return std::nullopt;
}

// The name's first fault; a title may keep look-alikes, a file name may not.
BmsNameCheck CheckName(const std::string& name, bool fileName) {
  if (const std::optional<char32_t> control = FirstControlCharacter(name))
    return {BmsNameFault::ControlCharacter, name, *control};
  if (const std::optional<char32_t> uncoded = FirstCharacterWithoutCode(name))
    return {BmsNameFault::NoShiftJisCode, name, *uncoded};
  if (!fileName) return {};
  if (const std::optional<char32_t> lost = FirstCharacterNotKeptInShiftJis(name))
    return {BmsNameFault::NotKeptInShiftJis, name, *lost};
  return {};
}

}  // namespace

BmsNameCheck CheckBmsNames(const BmsChart& chart) {
  if (BmsNameCheck title = CheckName(chart.title, false); title.fault != BmsNameFault::None) return title;
  for (const BmsSlice& slice : chart.slices)
    if (BmsNameCheck file = CheckName(slice.fileName, true); file.fault != BmsNameFault::None) return file;
  return {};
}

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
  for (const BmsSlice& slice : chart.slices) {
    const std::optional<std::string> label = BmsNumberLabel(slice.wavNumber, chart.base62);
    if (!label || slice.tick < 0) continue;
    text += "#WAV" + *label + " " + slice.fileName + LineEnd;
    measures[slice.tick / TicksPerMeasure][slice.tick % TicksPerMeasure] = *label;
  }
  text += LineEnd;
  text += std::string("*---------------------- MAIN DATA FIELD") + LineEnd;
  for (const auto& [measure, notes] : measures) text += MeasureLine(measure, notes);
  return text;
}

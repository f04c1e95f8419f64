/*
 * Checks whether a chart's names survive being written as Shift_JIS, and reduces its slices to the
 * definitions and notes that the text writer needs. CheckBmsNames runs the title and then each
 * slice's file name through CheckName and stops at the first fault. ContentOf does no checking of
 * its own, so a caller that needs clean names must run the check before BmsChartText.
 */
#include "editor/bms_chart.h"

#include <optional>
#include <set>
#include <string_view>

#include "base/shift_jis.h"
#include "base/utf8_text.h"

namespace {

// The first control character (C0, DEL or C1) of a UTF-8 name.
std::optional<char32_t> FirstControlCharacter(const std::string& name) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x20 || byte == 0x7F) return byte;
    // UTF-8 writes U+0080 to U+009F as C2 and a byte equal to the code: C2 85 is U+0085. C2 A0,
    // the no-break space, is no control character and passes.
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
    // Converting one character at a time shows which one fails; converting the whole name would
    // only show that something did.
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
  // The order decides what is reported: a control character wins over an uncoded character, even
  // one that stands earlier in the name.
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

ChartContent ContentOf(const BmsChart& chart) {
  ChartContent content;
  content.title = chart.title;
  content.bpm100 = chart.bpm100;
  content.base = chart.base62 ? 62 : 36;
  std::set<std::int32_t> defined;
  for (const BmsSlice& slice : chart.slices) {
    if (slice.tick < 0) continue;
    // Only the first slice with a number defines it, while each one adds a note: numbers 1, 2, 1
    // give two definitions and three notes.
    if (defined.insert(slice.wavNumber).second) content.sounds.push_back({slice.wavNumber, slice.fileName});
    content.bgmNotes.push_back({slice.tick, slice.wavNumber});
  }
  return content;
}

std::string BmsChartText(const BmsChart& chart) { return WriteBmsText(ContentOf(chart)); }

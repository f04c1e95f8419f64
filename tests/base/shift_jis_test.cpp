#include "base/shift_jis.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/shift_jis_table.h"

namespace {

TEST(Utf8ToShiftJis, WritesWhatPlayersRead) {
  const struct {
    const char* utf8;
    std::string shiftJis;
  } cases[] = {
      {"loop_000.wav", "loop_000.wav"},
      {"ループ", "\x83\x8B\x81\x5B\x83\x76"},
      {"表", "\x95\x5C"},  // a trail byte that is ASCII's backslash
      {"ｱﾞ", "\xB1\xDE"},  // half-width katakana: one byte each
      {"～", "\x81\x60"},
      {"〜", "\x81\x60"},  // the JIS spelling of the same wave dash
      {"−", "\x81\x7C"},
      {"①", "\x87\x40"},
      {"ドラム01", "\x83\x68\x83\x89\x83\x80" "01"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToShiftJis(c.utf8), c.shiftJis) << c.utf8;
}

TEST(Utf8ToShiftJis, RefusesWhatItCannotWrite) {
  for (const char* text : {"caf\xC3\xA9", "\xF0\x9F\x8E\xB5", "\xEA\xB0\x80", "\xFF", "\xC0\xAF", "\xE3\x83",
                           "\xED\xA0\x80", "ok\x80"})
    EXPECT_FALSE(Utf8ToShiftJis(text).has_value()) << text;
}

// A file name must come back as it is; the JIS spellings that the encoder
// writes as look-alikes do not, and each has a stand-in that does.
TEST(FirstCharacterNotKeptInShiftJis, FindsWhatAReaderWouldDecodeToAnotherCharacter) {
  const struct {
    const char* utf8;
    char32_t lost;  // 0: every character comes back
    const char* standIn;
  } cases[] = {
      {"loop_000.wav", 0, ""},
      {"ドラム～01.wav", 0, ""},  // the code page's own wave dash
      {"ｱﾞ①表.wav", 0, ""},
      {"a〜b", U'\u301C', "~"},
      {"a—b", U'\u2014', "-"},
      {"a−b", U'\u2212', "-"},
      {"a‖b", U'\u2016', "|"},
      {"¢", U'\u00A2', "\uFFE0"},
      {"£", U'\u00A3', "\uFFE1"},
      {"¬", U'\u00AC', "\uFFE2"},
      {"ok〜—", U'\u301C', "~"},  // the first of several
      {"caf\xC3\xA9", U'\u00E9', ""},  // no code at all
      {"ok\xFF", U'\uFFFD', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::optional<char32_t> lost = FirstCharacterNotKeptInShiftJis(c.utf8);
    EXPECT_EQ(lost.value_or(0), c.lost);
    if (c.lost == 0) continue;
    EXPECT_EQ(ShiftJisStandIn(c.lost), c.standIn);
    if (*c.standIn != 0) {
      EXPECT_FALSE(FirstCharacterNotKeptInShiftJis(c.standIn)) << "the stand-in itself is lost";
    }
  }
}

std::string Utf8Of(std::uint32_t character) {
  std::string out;
  if (character < 0x800) {
    out += static_cast<char>(0xC0 | character >> 6);
  } else {
    out += static_cast<char>(0xE0 | character >> 12);
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (character & 0x3F));
  return out;
}

// Every character of the table comes back as its own code, and no two codes
// share a character.
TEST(Utf8ToShiftJis, EveryCharacterOfTheTableGivesItsCode) {
  int characters = 0;
  for (std::size_t row = 0; row < ShiftJisLeadCount; ++row)
    for (std::size_t column = 0; column < ShiftJisTrailCount; ++column) {
      const std::uint16_t character = ShiftJisCharacters[row * ShiftJisTrailCount + column];
      if (character == 0) continue;
      ++characters;
      const std::string code = {static_cast<char>(ShiftJisLeads[row]),
                                static_cast<char>(ShiftJisFirstTrail + column)};
      ASSERT_EQ(Utf8ToShiftJis(Utf8Of(character)), code) << std::hex << character;
    }
  EXPECT_GT(characters, 7000) << "JIS X 0208 and the code page's additions";
}

}  // namespace

#include "base/shift_jis.h"

#include <gtest/gtest.h>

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

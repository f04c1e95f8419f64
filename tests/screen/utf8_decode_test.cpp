/*
 * Runs DecodeUtf8 over a table of byte strings: a valid sequence of one to four bytes gives one
 * code point, while in broken input U+FFFD stands for one byte at a time, so E7 84 gives two.
 */
#include "screen/utf8_decode.h"

#include <gtest/gtest.h>

TEST(Utf8Decode, ReadsEachSequenceLengthAndMarksBrokenBytes) {
  struct Case {
    std::string text;
    std::u32string expected;
  } cases[] = {
      {"", U""},
      {"PAGE:1", U"PAGE:1"},
      {"無音切：", U"無音切："},
      {"\xC3\xA9", U"\u00E9"},
      {"\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
      {"a\xFF" "b", U"a\uFFFDb"},
      {"\xE7\x84", U"\uFFFD\uFFFD"},          // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},          // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE7" "a", U"\uFFFDa"},               // the byte after a bad lead is kept
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << testing::PrintToString(c.text);
}

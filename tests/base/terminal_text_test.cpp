/*
 * Gives TerminalText names and byte strings that could upset a terminal and compares what comes
 * back, with printable UTF-8 expected unchanged.
 */
#include "base/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlCharactersAndStrayBytesAreSpelledOut) {
  const struct {
    std::string text;
    // C2 85 is one character, U+0085, and is shown by its code point; a lone 9B belongs to no
    // character and is shown as a byte.
    std::string shown;
  } cases[] = {
      {"/songs/loop.wav", "/songs/loop.wav"},
      {"C:\\songs\\ドラム.wav", "C:\\songs\\ドラム.wav"},
      {"a\r\n#BPM 999.wav", "a\\r\\n#BPM 999.wav"},
      {"tab\there", "tab\\there"},
      {"\x1B[2Jgone", "\\x1B[2Jgone"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7F", "del\\x7F"},
      {"c1\xC2\x85" "next\xC2\x9B", "c1\\u0085next\\u009B"},
      {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},  // U+00A0 is no control
      {"bad\x9B" "and\xFF", "bad\\x9Band\\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.shown;
}

}  // namespace

#pragma once
#include <optional>
#include <string>
#include <string_view>

// UTF-8 text as Windows' Shift_JIS (code page 932), the encoding chart
// players read: ASCII as it is, half-width katakana in one byte, the rest in
// two. The JIS spellings of a few characters that the code page writes with
// other code points (〜 ‖ − ¢ £ ¬ —) are written as their look-alikes.
// Nothing when the text is not valid UTF-8 or holds a character Shift_JIS
// has no code for.
std::optional<std::string> Utf8ToShiftJis(std::string_view utf8);

// The first character of `utf8` that a code page 932 reader does not read
// back as itself from what Utf8ToShiftJis writes: a JIS spelling written as
// its look-alike (〜 comes back as ～) or one with no code at all; U+FFFD
// for bytes that are not UTF-8. Nothing when every character comes back,
// as a file name must for the file to be found.
std::optional<char32_t> FirstCharacterNotKeptInShiftJis(std::string_view utf8);

// What to rename `character` to so that it comes back exactly: "~" for 〜,
// "-" for — and −, "|" for ‖, the full-width ￠ ￡ ￢ for ¢ £ ¬; empty when
// there is no such stand-in.
std::string ShiftJisStandIn(char32_t character);

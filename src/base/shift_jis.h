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

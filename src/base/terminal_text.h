#pragma once
#include <string>
#include <string_view>

// `text` as one terminal line can carry it: control characters (C0, DEL and
// the C1 range) spelled as \n, \r, \t or \xHH (\u0085 for a C1 one), and
// bytes that are not UTF-8 as \xHH, so that a file name can neither break
// the line nor send the terminal a command. Everything else, backslashes
// included (Windows paths), stays as it is.
std::string TerminalText(std::string_view text);

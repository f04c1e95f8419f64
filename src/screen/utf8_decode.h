#pragma once
#include <string>

// UTF-8 to code points. A malformed or truncated sequence, an overlong form or
// a surrogate reads as one U+FFFD per offending byte, so a stray byte in a
// path still shows as one mark instead of swallowing the text after it.
std::u32string DecodeUtf8(const std::string& text);

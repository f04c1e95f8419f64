#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The bytes of the UTF-8 character at `at` (below text.size()): the length
// of a well-formed sequence, or 1 for a byte that starts none (a stray
// continuation, a truncated or overlong sequence, a surrogate, past
// U+10FFFF). Every byte thus belongs to exactly one character, so text that
// is not UTF-8 still counts and cuts cleanly.
std::size_t Utf8CharacterSize(std::string_view text, std::size_t at);

// The UTF-8 bytes of one code point (U+FFFD for a surrogate or past U+10FFFF).
std::string Utf8Of(char32_t character);

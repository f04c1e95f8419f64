/*
 * Measures UTF-8 characters in text that may be malformed, and encodes single code points. The
 * measuring side checks the lead byte, then the room left, then the continuation bytes, and falls
 * back to 1 at the first failure, so a caller stepping by the result always advances.
 */
#include "base/utf8_text.h"

namespace {

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The second byte's range rules out overlong forms, surrogates and code
// points past U+10FFFF; the other continuation bytes take any 80..BF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0;
    case 0xED: return second <= 0x9F;
    case 0xF0: return second >= 0x90;
    case 0xF4: return second <= 0x8F;
    default: return true;
  }
}

}  // namespace

std::size_t Utf8CharacterSize(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = SequenceLength(lead);
  // The room is checked before any later byte is read; a sequence ending exactly at the end of the
  // text is accepted.
  if (length <= 1 || at + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k)
    if (!IsContinuation(static_cast<unsigned char>(text[at + k]))) return 1;
  return SecondByteFits(lead, static_cast<unsigned char>(text[at + 1])) ? length : 1;
}

std::string Utf8Of(char32_t character) {
  // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
  if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) character = 0xFFFD;
  std::string out;
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | character >> 6);
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    // U+3042 splits into 3, 1 and 2, giving E3 81 82.
    out += static_cast<char>(0xE0 | character >> 12);
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | character >> 18);
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
  return out;
}

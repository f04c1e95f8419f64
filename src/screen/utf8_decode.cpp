/*
 * Walks the bytes by the length Utf8CharacterSize reports, joining each sequence into one code
 * point.
 */
#include "screen/utf8_decode.h"

#include "base/utf8_text.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Strips the length marker from a lead byte; length must be 1..4.
char32_t LeadBits(unsigned char lead, std::size_t length) {
  static constexpr unsigned char masks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  return lead & masks[length];
}

}  // namespace

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8CharacterSize(text, i);
    // Length 1 is right only for ASCII, so a high byte here is malformed.
    if (length == 1 && lead >= 0x80) {
      out.push_back(Replacement);
      ++i;
      continue;
    }
    char32_t code = LeadBits(lead, length);
    // Each following byte adds six bits: E3 81 82 gives 3, 0xC1, then 0x3042.
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(code);
    i += length;
  }
  return out;
}

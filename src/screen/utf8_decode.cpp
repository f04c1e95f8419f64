#include "screen/utf8_decode.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

char32_t LeadBits(unsigned char lead, int length) {
  static constexpr unsigned char masks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  return lead & masks[length];
}

bool InRange(char32_t code, int length) {
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF) return false;
  return code < 0xD800 || code > 0xDFFF;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = SequenceLength(lead);
    if (length == 0 || i + length > text.size()) {
      out.push_back(Replacement);
      ++i;
      continue;
    }
    char32_t code = LeadBits(lead, length);
    bool valid = true;
    for (int k = 1; k < length && valid; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = IsContinuation(next);
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid || !InRange(code, length)) {
      out.push_back(Replacement);
      ++i;
      continue;
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

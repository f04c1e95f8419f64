/*
 * Turns UTF-8 into code page 932 bytes and finds characters that would not survive the trip back.
 * A list sorted by character is built once from the decoding table, with a few extra spellings
 * appended. The encoder and the round-trip check both read text through NextCodePoint and search
 * that list, so they agree on the code for a character. The check then looks the code up in the
 * table itself, which lacks the extra spellings, so those encode but are reported as not kept.
 */
#include "base/shift_jis.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/shift_jis_table.h"

namespace {

struct CodeOf {
  std::uint32_t character;
  std::uint16_t code;  // lead byte × 256 + trail byte
  // Orders by character alone, so a search can probe with any code, such as 0.
  bool operator<(const CodeOf& other) const { return character < other.character; }
};

// The table read backwards, sorted by character.
const std::vector<CodeOf>& CodesByCharacter() {
  // Built on the first call and shared afterwards; the language makes that first construction safe
  // across threads.
  static const std::vector<CodeOf> codes = [] {
    std::vector<CodeOf> list;
    for (std::size_t row = 0; row < ShiftJisLeadCount; ++row)
      for (std::size_t column = 0; column < ShiftJisTrailCount; ++column) {
        const std::uint16_t character = ShiftJisCharacters[row * ShiftJisTrailCount + column];
        if (character == 0) continue;
        // A lead of 0x81 with column 0x20 gives trail 0x60, so code 0x8160.
        const auto code = static_cast<std::uint16_t>(ShiftJisLeads[row] << 8 | (ShiftJisFirstTrail + column));
        list.push_back({character, code});
      }
    // The JIS spellings, for text typed where they are the usual ones.
    for (const CodeOf alias : {CodeOf{0x301C, 0x8160}, CodeOf{0x2016, 0x8161}, CodeOf{0x2212, 0x817C},
                               CodeOf{0x00A2, 0x8191}, CodeOf{0x00A3, 0x8192}, CodeOf{0x00AC, 0x81CA},
                               CodeOf{0x2014, 0x815C}})
      list.push_back(alias);
    // The table runs in code order and the aliases come last, while the binary searches need
    // ascending characters.
    std::sort(list.begin(), list.end());
    return list;
  }();
  return codes;
}

// The next code point of `text` from `at` (moved past it); nothing for a
// malformed, overlong or surrogate sequence.
std::optional<std::uint32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  // Plain char may be signed, which would make the range tests below fail for bytes from 0x80 up.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(at);
  int extra = 0;
  std::uint32_t value = 0;
  if (first < 0x80) {
    ++at;
    return first;
  }
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (first >= 0xC2 && first <= 0xDF) {
    extra = 1;
    value = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    extra = 2;
    value = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    extra = 3;
    value = first & 0x07;
  } else {
    return std::nullopt;
  }
  // The sum is the index of the sequence's last byte, so a sequence ending exactly at the end of
  // the text still passes.
  if (at + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t next = byte(at + k);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (next & 0x3F);
  }
  // Indexed by the number of extra bytes: E0 80 80 decodes to 0, below 0x800, and is refused as
  // overlong.
  static constexpr std::uint32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
  if (value < Smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  // On failure `at` stays put, so callers must stop there rather than loop on.
  at += static_cast<std::size_t>(extra) + 1;
  return value;
}

// The character a code page 932 reader gives for a two-byte code; 0 for none.
std::uint32_t DecodedCharacter(std::uint16_t code) {
  const auto lead = static_cast<std::uint8_t>(code >> 8);
  // Kept signed so that a trail byte below 0x40 turns negative and is refused.
  const int trail = (code & 0xFF) - ShiftJisFirstTrail;
  if (trail < 0 || trail >= static_cast<int>(ShiftJisTrailCount)) return 0;
  for (std::size_t row = 0; row < ShiftJisLeadCount; ++row)
    if (ShiftJisLeads[row] == lead) return ShiftJisCharacters[row * ShiftJisTrailCount + static_cast<std::size_t>(trail)];
  return 0;
}

// Whether the code Utf8ToShiftJis writes for a character decodes to it again.
bool KeptInShiftJis(std::uint32_t character) {
  if (character < 0x80 || (character >= 0xFF61 && character <= 0xFF9F)) return true;
  const std::vector<CodeOf>& codes = CodesByCharacter();
  const auto found = std::lower_bound(codes.begin(), codes.end(), CodeOf{character, 0});
  // U+301C is found with code 0x8160, but the table gives another character for that code, so it
  // does not count as kept.
  return found != codes.end() && found->character == character && DecodedCharacter(found->code) == character;
}

}  // namespace

std::optional<char32_t> FirstCharacterNotKeptInShiftJis(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<std::uint32_t> character = NextCodePoint(utf8, at);
    if (!character) return U'\uFFFD';
    if (!KeptInShiftJis(*character)) return static_cast<char32_t>(*character);
  }
  return std::nullopt;
}

// Covers the same characters as the alias list in CodesByCharacter; an alias added there needs a
// case here, or it gets the empty answer.
std::string ShiftJisStandIn(char32_t character) {
  switch (character) {
    case U'\u301C': return "~";
    case U'\u2014':
    case U'\u2212': return "-";
    case U'\u2016': return "|";
    case U'\u00A2': return "\uFFE0";
    case U'\u00A3': return "\uFFE1";
    case U'\u00AC': return "\uFFE2";
    default: return "";
  }
}

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
  std::string out;
  // Enough for any input: ASCII stays one byte, half-width katakana shrink from three to one, and
  // the rest take at least two in UTF-8.
  out.reserve(utf8.size());
  const std::vector<CodeOf>& codes = CodesByCharacter();
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<std::uint32_t> character = NextCodePoint(utf8, at);
    if (!character) return std::nullopt;
    if (*character < 0x80) {
      out += static_cast<char>(*character);
    } else if (*character >= 0xFF61 && *character <= 0xFF9F) {
      // U+FF71 is 0x10 past U+FF61 and becomes the single byte 0xB1.
      out += static_cast<char>(*character - 0xFF61 + 0xA1);
    } else {
      const auto found = std::lower_bound(codes.begin(), codes.end(), CodeOf{*character, 0});
      if (found == codes.end() || found->character != *character) return std::nullopt;
      out += static_cast<char>(found->code >> 8);
      out += static_cast<char>(found->code & 0xFF);
    }
  }
  return out;
}

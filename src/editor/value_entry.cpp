/*
 * Turns key codes into characters and typed text into a bounded number for one of three fields.
 * One function filters keys, giving 0 for those the field does not take; the other reads the text
 * in the field's notation and gives a value only when it is well formed and in range. The parsers
 * limit the length or the running value before the arithmetic could overflow.
 */
#include "editor/value_entry.h"

#include <array>
#include <utility>

#include "ports/key_codes.h"

namespace {

constexpr std::int32_t BpmMin100 = 3000;     // the keys never go below 30 either
constexpr std::int32_t BpmMax100 = 99999;    // 999.99, the fastest tempo a chart is written with here
constexpr std::int32_t TailMaxMs = 1000;
// The largest two-digit base 36 number: 35 * 36 + 35 = 1295.
constexpr std::int32_t StartNumberMax = 1295;  // ZZ

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Capitals only, matching what LetterKeys produces; a lower-case letter is refused.
std::optional<std::int32_t> Base36Value(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return std::nullopt;
}

// "137", "137.5", "137.50", ".5" → × 100; more than two decimals is malformed.
std::optional<std::int32_t> ParseHundredths(const std::string& typed) {
  std::int64_t whole = 0, hundredths = 0;
  // `decimals` is -1 until a period is met, then counts the digits after it.
  int decimals = -1, digits = 0;
  for (char c : typed) {
    if (c == '.') {
      if (decimals >= 0) return std::nullopt;
      decimals = 0;
      continue;
    }
    if (!IsDigit(c)) return std::nullopt;
    ++digits;
    if (decimals < 0) {
      whole = whole * 10 + (c - '0');
      // Stops a long run of digits before it can overflow. 100000 itself passes here and is left
      // to the range check.
      if (whole > 100000) return std::nullopt;
    } else {
      // A third decimal is refused even when it is zero, as in "137.500".
      if (++decimals > 2) return std::nullopt;
      hundredths = hundredths * 10 + (c - '0');
    }
  }
  // Refuses an empty text and a lone "."; "137." passes as 13700.
  if (digits == 0) return std::nullopt;
  // In "137.5" the 5 stands for 50 hundredths, giving 13750.
  if (decimals == 1) hundredths *= 10;
  return static_cast<std::int32_t>(whole * 100 + hundredths);
}

std::optional<std::int32_t> ParseWhole(const std::string& typed) {
  // Six digits reach 999999 at most, well within 32 bits.
  if (typed.empty() || typed.size() > 6) return std::nullopt;
  std::int32_t value = 0;
  for (char c : typed) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::int32_t> ParseBase36(const std::string& typed) {
  if (typed.empty() || typed.size() > 2) return std::nullopt;
  std::int32_t value = 0;
  for (char c : typed) {
    const std::optional<std::int32_t> digit = Base36Value(c);
    if (!digit) return std::nullopt;
    // "1A" gives 1 * 36 + 10 = 46.
    value = value * 36 + *digit;
  }
  return value;
}

// Both bounds are inclusive, and a failed parse passes through as no value.
std::optional<std::int32_t> InRange(std::optional<std::int32_t> value, std::int32_t low, std::int32_t high) {
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// Main-row and keypad digits by their scan codes.
constexpr std::array<std::pair<int, char>, 20> DigitKeys = {{
    {key::Digit1, '1'}, {key::Digit2, '2'}, {key::Digit3, '3'}, {key::Digit4, '4'}, {key::Digit5, '5'},
    {key::Digit6, '6'}, {key::Digit7, '7'}, {key::Digit8, '8'}, {key::Digit9, '9'}, {key::Digit0, '0'},
    {0x4F, '1'},        {0x50, '2'},        {0x51, '3'},        {0x4B, '4'},        {0x4C, '5'},
    {0x4D, '6'},        {0x47, '7'},        {0x48, '8'},        {0x49, '9'},        {0x52, '0'},
}};
constexpr int PeriodKey = 0x34;
constexpr int KeypadPeriodKey = 0x53;
// The letter rows of a PC keyboard, by scan code.
constexpr std::array<std::pair<int, char>, 26> LetterKeys = {{
    {0x10, 'Q'}, {0x11, 'W'}, {0x12, 'E'}, {0x13, 'R'}, {0x14, 'T'}, {0x15, 'Y'}, {0x16, 'U'},
    {0x17, 'I'}, {0x18, 'O'}, {0x19, 'P'}, {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'}, {0x21, 'F'},
    {0x22, 'G'}, {0x23, 'H'}, {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x2C, 'Z'}, {0x2D, 'X'},
    {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'}, {0x31, 'N'}, {0x32, 'M'},
}};

}  // namespace

std::optional<std::int32_t> ParseEntry(EntryField field, const std::string& typed) {
  switch (field) {
    // "30" gives 3000 and is accepted; "29.99" gives 2999 and is refused.
    case EntryField::Bpm: return InRange(ParseHundredths(typed), BpmMin100, BpmMax100);
    case EntryField::Tail: return InRange(ParseWhole(typed), 0, TailMaxMs);
    // "0" and "00" parse to 0 and are refused, so the lowest entry is "1" or "01".
    case EntryField::StartNumber: return InRange(ParseBase36(typed), 1, StartNumberMax);
  }
  return std::nullopt;
}

char EntryCharacter(EntryField field, int code) {
  for (const auto& [digitCode, digit] : DigitKeys) {
    if (digitCode == code) return digit;
  }
  // Either period key counts, but only for the BPM; the other two fields hold whole numbers and
  // get 0.
  if (field == EntryField::Bpm && (code == PeriodKey || code == KeypadPeriodKey)) return '.';
  if (field == EntryField::StartNumber) {
    for (const auto& [letterCode, letter] : LetterKeys) {
      if (letterCode == code) return letter;
    }
  }
  return 0;
}

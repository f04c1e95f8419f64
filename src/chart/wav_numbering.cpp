/*
 * Counts WAV numbers, optionally avoiding last base-36 digits past F, and reads a start number
 * from two typed digits.
 */
#include "chart/wav_numbering.h"

namespace {

std::optional<std::int32_t> Base36Value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

// 16 (0G) becomes 36 (10). Counting up from 15 meets 16 first, so 17 to 35 are jumped as well.
std::int32_t SkipPastF(std::int32_t number) { return number % 36 == 16 ? number + 20 : number; }

std::int32_t WavNumbering::First() const { return ffNumbering ? SkipPastF(startNumber) : startNumber; }

std::int32_t WavNumbering::Next(std::int32_t number) const {
  return ffNumbering ? SkipPastF(number + 1) : number + 1;
}

std::optional<std::int32_t> StartNumberFromDigits(const std::string& digits) {
  if (digits.size() != 2) return std::nullopt;
  const std::optional<std::int32_t> high = Base36Value(digits[0]);
  const std::optional<std::int32_t> low = Base36Value(digits[1]);
  // The values are read only after both are known to exist; ZZ gives 35 * 36 + 35 = 1295.
  if (!high || !low || *high * 36 + *low == 0) return std::nullopt;
  return *high * 36 + *low;
}

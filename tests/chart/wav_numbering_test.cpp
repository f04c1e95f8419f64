#include "chart/wav_numbering.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

std::vector<int> FirstFour(const WavNumbering& numbering) {
  std::vector<int> numbers{numbering.First()};
  while (numbers.size() < 4) numbers.push_back(numbering.Next(numbers.back()));
  return numbers;
}

TEST(WavNumbering, CountsOnOrSkipsPastFInTheLastDigit) {
  struct Case {
    WavNumbering numbering;
    std::vector<int> numbers;
  } cases[] = {
      {{1, false}, {1, 2, 3, 4}},
      {{15, true}, {15, 36, 37, 38}},   // 0F, then 10 (G..Z of 0x skipped)
      {{16, true}, {36, 37, 38, 39}},   // 0G itself is skipped
      {{50, true}, {50, 51, 72, 73}},   // 1E 1F 20 21
      {{1294, false}, {1294, 1295, 1296, 1297}},  // past ZZ the count goes on; base 62 spells it
      {{1275, true}, {1275, 1296, 1297, 1298}},   // ZF, then past ZZ: base 62 has to spell them
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstFour(c.numbering), c.numbers) << c.numbering.startNumber << " ff " << c.numbering.ffNumbering;
}

TEST(StartNumberFromDigits, ReadsTwoBase36DigitsAsTheScreenShowsThem) {
  struct Case {
    const char* digits;
    std::optional<std::int32_t> number;
  } cases[] = {
      {"01", 1}, {"0A", 10}, {"0a", 10}, {"10", 36}, {"ZZ", 1295}, {"zZ", 1295},
      {"00", std::nullopt}, {"1", std::nullopt}, {"001", std::nullopt}, {"0-", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StartNumberFromDigits(c.digits), c.number) << c.digits;
}

}  // namespace

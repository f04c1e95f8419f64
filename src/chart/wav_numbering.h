#pragma once
#include <cstdint>
#include <optional>
#include <string>

// How slices are numbered: from a start number, one after another, or with
// FF numbering skipping G..Z in the last base-36 digit (so that every
// number's last digit reads as a hexadecimal digit).
struct WavNumbering {
  std::int32_t startNumber = 1;
  bool ffNumbering = false;

  std::int32_t First() const;
  std::int32_t Next(std::int32_t number) const;
};

// n, or the next multiple of 36 when its lowest base-36 digit would be G.
std::int32_t SkipPastF(std::int32_t number);

// Two base-36 digits ("01" .. "ZZ", either case) as the screen shows a start
// number; nothing for anything else or 00.
std::optional<std::int32_t> StartNumberFromDigits(const std::string& digits);

#pragma once
#include <cstdint>

// Milliseconds of a monotonic clock, truncated to 32 bits: compare values with
// wrap-safe differences, never with < on the raw numbers.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t NowMs() = 0;
  virtual void SleepMs(std::uint32_t ms) = 0;
};

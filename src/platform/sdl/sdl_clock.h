#pragma once
#include "ports/clock.h"

// SDL's millisecond ticks since SDL was initialised.
class SdlClock : public Clock {
 public:
  std::uint32_t NowMs() override;
  void SleepMs(std::uint32_t ms) override;
};

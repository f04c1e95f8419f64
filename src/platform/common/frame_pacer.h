#pragma once
#include <cstdint>

// Holds the frame rate at the display's refresh rate when presenting does not
// wait for the display (virtual displays, no swap interval), so the loop never
// spins. While presents are seen to wait by themselves, it adds no waiting.
class FramePacer {
 public:
  // Refresh rate as the display reports it; 0 or less means unknown (60 Hz).
  explicit FramePacer(int refreshHz);

  // Call right after each present with the time in microseconds; returns how
  // long to sleep before the next frame's work.
  std::int64_t AfterPresent(std::int64_t nowUs);

  std::int64_t PeriodUs() const { return periodUs_; }
  bool Pacing() const { return pacing_; }

 private:
  static constexpr int FastFramesToPace = 8;
  std::int64_t periodUs_;
  bool pacing_ = false;
  bool started_ = false;
  int fastFrames_ = 0;
  std::int64_t lastPresentUs_ = 0;
  std::int64_t deadlineUs_ = 0;
};

#pragma once
#include <array>
#include <cstdint>

#include "ports/clock.h"
#include "ports/key_codes.h"
#include "ports/key_source.h"

// Per-key frame counters and auto-repeat times over a key source and a clock.
// The state a frame's commands see is the one taken by the previous Update.
class KeyboardInput {
 public:
  static constexpr std::uint32_t RepeatDelayMs = 200;
  static constexpr std::uint32_t RepeatStepMs = 15;

  // Either port may be null: no keyboard reads as all keys up, no clock as time 0.
  KeyboardInput(KeySource* source, Clock* clock);

  void Update();

  // Consecutive updates in which the key was seen down; 0 while it is up.
  std::int32_t FramesHeld(int code) const { return framesHeld_[Index(code)]; }
  bool Held(int code) const { return FramesHeld(code) != 0; }
  bool FirstPress(int code) const { return FramesHeld(code) == 1; }
  // Auto-repeat: the first frame, then once the repeat time has passed, moving
  // it on by 15 ms per firing. Evaluate at most once per key per frame.
  bool Fires(int code);
  bool CtrlHeld() const { return Held(key::LeftCtrl); }
  // Whether any key is first-press this frame.
  bool AnyFirstPress() const;
  // Keys down now read as up until they are let go, so the key that closed a
  // page or an entry does not also act as a command.
  void IgnoreHeldKeys();

  // Updates since creation; the cursor blinks on it.
  std::int32_t FrameCounter() const { return frameCounter_; }
  std::uint32_t RepeatTime(int code) const { return repeatTimes_[Index(code)]; }

 private:
  static int Index(int code) { return code & 0xFF; }
  std::uint32_t Now() const;

  KeySource* source_;
  Clock* clock_;
  std::array<std::uint32_t, key::Count> repeatTimes_{};
  std::array<std::int32_t, key::Count> framesHeld_{};
  std::array<bool, key::Count> rawDown_{};
  std::array<bool, key::Count> ignored_{};
  std::int32_t frameCounter_ = 0;
};

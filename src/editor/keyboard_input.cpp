/*
 * Turns raw key states into per-key frame counts and auto-repeat firings. Update runs once a frame
 * and sets the counts; the queries then read them, and Fires also moves its key's repeat time on.
 */
#include "editor/keyboard_input.h"

KeyboardInput::KeyboardInput(KeySource* source, Clock* clock) : source_(source), clock_(clock) {}

std::uint32_t KeyboardInput::Now() const { return clock_ ? clock_->NowMs() : 0; }

void KeyboardInput::Update() {
  ++frameCounter_;
  if (source_) {
    // Starts from the last state, so a failed read leaves the keys as they were.
    std::array<bool, key::Count> fresh = rawDown_;
    if (source_->ReadKeys(fresh)) rawDown_ = fresh;
  }
  for (int code = 0; code < key::Count; ++code) {
    // Only a key seen up loses its ignored mark.
    if (!rawDown_[code]) ignored_[code] = false;
    if (!rawDown_[code] || ignored_[code]) {
      framesHeld_[code] = 0;
      continue;
    }
    if (framesHeld_[code] == 0) repeatTimes_[code] = Now() + RepeatDelayMs;
    ++framesHeld_[code];
  }
}

bool KeyboardInput::Fires(int code) {
  const int k = Index(code);
  if (framesHeld_[k] == 0) return false;
  if (framesHeld_[k] == 1) return true;
  // "Now is later than the repeat time", as a signed difference so that it
  // still holds across the 32-bit wrap of the clock.
  const auto ahead = static_cast<std::int32_t>(Now() - repeatTimes_[k]);
  if (ahead <= 0) return false;
  // Steps from the due time, not from now: pressed at 1000, a key is due at 1200, then 1215, so a
  // late frame is caught up by one firing per call.
  repeatTimes_[k] += RepeatStepMs;
  return true;
}

bool KeyboardInput::AnyFirstPress() const {
  for (int code = 0; code < key::Count; ++code) {
    if (framesHeld_[code] == 1) return true;
  }
  return false;
}

void KeyboardInput::IgnoreHeldKeys() {
  for (int code = 0; code < key::Count; ++code) {
    if (framesHeld_[code] == 0 && !rawDown_[code]) continue;
    ignored_[code] = true;
    framesHeld_[code] = 0;
  }
}

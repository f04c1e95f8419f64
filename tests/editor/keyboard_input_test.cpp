#include "editor/keyboard_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_ports.h"

namespace {

// Holds one key from the update at `pressAt` on and runs frames `msPerFrame`
// apart: each frame the commands ask once whether the key fires, then the
// keyboard is updated. Returns the clock values of the frames in which it fired.
std::vector<std::uint32_t> FiringTimes(std::uint32_t pressAt, const std::vector<std::uint32_t>& frameGaps) {
  ScriptedKeys keys;
  ScriptedClock clock;
  KeyboardInput input(&keys, &clock);
  clock.now = pressAt;
  keys.down[key::Up] = true;
  input.Update();
  std::vector<std::uint32_t> fired;
  for (std::uint32_t gap : frameGaps) {
    clock.now += gap;
    if (input.Fires(key::Up)) fired.push_back(clock.now - pressAt);
    input.Update();
  }
  return fired;
}

std::vector<std::uint32_t> Even(int frames, std::uint32_t ms) { return std::vector<std::uint32_t>(frames, ms); }

}  // namespace

TEST(KeyboardInput, CountsFramesHeldAndResetsOnRelease) {
  ScriptedKeys keys;
  ScriptedClock clock;
  KeyboardInput input(&keys, &clock);
  EXPECT_FALSE(input.Held(key::Z));
  keys.down[key::Z] = true;
  input.Update();
  EXPECT_TRUE(input.FirstPress(key::Z));
  input.Update();
  EXPECT_EQ(input.FramesHeld(key::Z), 2);
  keys.down[key::Z] = false;
  input.Update();
  EXPECT_EQ(input.FramesHeld(key::Z), 0);
  EXPECT_EQ(input.FrameCounter(), 3);
}

TEST(KeyboardInput, RepeatsAfter200msThenOncePerFrameAtMost) {
  // 60 Hz frames are longer than the 15 ms step: once the delay is over the key fires every frame.
  std::vector<std::uint32_t> expected = {17};
  for (std::uint32_t t = 204; t <= 17 * 20; t += 17) expected.push_back(t);
  EXPECT_EQ(FiringTimes(5000, Even(20, 17)), expected);
}

TEST(KeyboardInput, ShortFramesRepeatEvery15msOnAverage) {
  // Fires when the clock is later than the repeat time, which then moves on 15 ms.
  EXPECT_EQ(FiringTimes(5000, Even(50, 5)), (std::vector<std::uint32_t>{5, 205, 220, 235, 250}));
}

TEST(KeyboardInput, CatchesUpAfterAStall) {
  // A 300 ms stall leaves the repeat time behind the clock: the key fires on
  // consecutive 5 ms frames until it has caught up, then every 15 ms again.
  std::vector<std::uint32_t> gaps = {5, 300};
  for (int i = 0; i < 40; ++i) gaps.push_back(5);
  const std::vector<std::uint32_t> fired = FiringTimes(5000, gaps);
  std::vector<std::uint32_t> expected = {5};
  for (std::uint32_t t = 305; t <= 355; t += 5) expected.push_back(t);  // 90 ms behind, 10 ms gained per frame
  for (std::uint32_t t = 370; t <= 505; t += 15) expected.push_back(t);
  EXPECT_EQ(fired, expected);
}

TEST(KeyboardInput, RepeatSurvivesTheClockWrap) {
  const std::uint32_t nearWrap = 0xFFFFFFFFu - 150;  // the delay ends after the clock wrapped
  std::vector<std::uint32_t> expected = {17};
  for (std::uint32_t t = 204; t <= 17 * 30; t += 17) expected.push_back(t);
  EXPECT_EQ(FiringTimes(nearWrap, Even(30, 17)), expected);
  EXPECT_EQ(FiringTimes(0xFFFFFFFFu - 250, Even(30, 17)), expected);  // wraps while repeating
}

TEST(KeyboardInput, ReleaseKeepsTheRepeatTimeAndTheNextPressSetsANewOne) {
  ScriptedKeys keys;
  ScriptedClock clock;
  KeyboardInput input(&keys, &clock);
  clock.now = 100;
  keys.down[key::S] = true;
  input.Update();
  EXPECT_EQ(input.RepeatTime(key::S), 300u);
  keys.down[key::S] = false;
  clock.now = 150;
  input.Update();
  EXPECT_FALSE(input.Fires(key::S));
  EXPECT_EQ(input.RepeatTime(key::S), 300u);
  keys.down[key::S] = true;
  clock.now = 1000;
  input.Update();
  EXPECT_EQ(input.RepeatTime(key::S), 1200u);
  EXPECT_TRUE(input.Fires(key::S));
  EXPECT_EQ(input.RepeatTime(key::S), 1200u);  // the first frame's firing does not move it
}

TEST(KeyboardInput, RefusedReadKeepsTheLastStateCounting) {
  ScriptedKeys keys;
  ScriptedClock clock;
  KeyboardInput input(&keys, &clock);
  keys.down[key::Right] = true;
  input.Update();
  keys.refuse = true;
  keys.down[key::Right] = false;  // released while the window had no focus
  for (int i = 0; i < 20; ++i) {
    clock.now += 17;
    input.Update();
  }
  EXPECT_EQ(input.FramesHeld(key::Right), 21);
  EXPECT_TRUE(input.Fires(key::Right));
  keys.refuse = false;
  input.Update();
  EXPECT_FALSE(input.Held(key::Right));
}

TEST(KeyboardInput, NoKeyboardReadsAllUpAndStillCountsFrames) {
  KeyboardInput input(nullptr, nullptr);
  input.Update();
  input.Update();
  EXPECT_EQ(input.FrameCounter(), 2);
  for (int code = 0; code < key::Count; ++code) EXPECT_FALSE(input.Held(code)) << code;
}

TEST(KeyboardInput, OnlyLeftCtrlCountsAsCtrl) {
  ScriptedKeys keys;
  KeyboardInput input(&keys, nullptr);
  EXPECT_FALSE(input.Held(key::C)) << "nothing holds before the first update";
  keys.down[key::RightCtrl] = true;
  keys.down[key::C] = true;
  input.Update();
  EXPECT_FALSE(input.CtrlHeld());
  EXPECT_TRUE(input.FirstPress(key::C));
  keys.down[key::LeftCtrl] = true;
  input.Update();
  EXPECT_TRUE(input.CtrlHeld());
  EXPECT_TRUE(input.FirstPress(key::LeftCtrl));
  EXPECT_EQ(input.FramesHeld(key::C), 2);
}

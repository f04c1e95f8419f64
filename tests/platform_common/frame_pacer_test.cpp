#include "platform/common/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

// Runs frames whose present returns `presentUs` after the frame's work began,
// sleeping as told; returns the time of each present.
std::vector<std::int64_t> RunFrames(FramePacer& pacer, int frames, std::int64_t workUs, std::int64_t presentUs) {
  std::vector<std::int64_t> presents;
  std::int64_t now = 0;
  for (int i = 0; i < frames; ++i) {
    now += workUs + presentUs;
    presents.push_back(now);
    now += pacer.AfterPresent(now);
  }
  return presents;
}

}  // namespace

TEST(FramePacer, UnknownRefreshRateMeans60Hz) {
  EXPECT_EQ(FramePacer(0).PeriodUs(), 16666);
  EXPECT_EQ(FramePacer(75).PeriodUs(), 13333);
}

TEST(FramePacer, PacesToTheRefreshRateWhenPresentsDoNotWait) {
  FramePacer pacer(60);
  const std::vector<std::int64_t> presents = RunFrames(pacer, 120, 1000, 50);
  EXPECT_TRUE(pacer.Pacing());
  // Once pacing, presents lie exactly one period apart.
  for (std::size_t i = 20; i < presents.size(); ++i) EXPECT_EQ(presents[i] - presents[i - 1], pacer.PeriodUs());
}

TEST(FramePacer, AddsNoWaitWhilePresentsWaitForTheDisplay) {
  FramePacer pacer(60);
  std::int64_t now = 0;
  for (int i = 0; i < 100; ++i) {
    now += 16667;  // vsync returns once per refresh
    EXPECT_EQ(pacer.AfterPresent(now), 0);
  }
  EXPECT_FALSE(pacer.Pacing());
}

TEST(FramePacer, OneQuickFrameDoesNotSwitchPacingOn) {
  FramePacer pacer(60);
  std::int64_t now = 0;
  for (int i = 0; i < 50; ++i) {
    now += i % 10 == 5 ? 2000 : 16667;
    pacer.AfterPresent(now);
  }
  EXPECT_FALSE(pacer.Pacing());
}

TEST(FramePacer, AfterAStallItDoesNotRaceToCatchUp) {
  FramePacer pacer(60);
  RunFrames(pacer, 30, 1000, 0);
  ASSERT_TRUE(pacer.Pacing());
  std::int64_t now = 10'000'000;  // a long stall
  const std::int64_t sleep = pacer.AfterPresent(now);
  EXPECT_GT(sleep, 0);
  EXPECT_LE(sleep, pacer.PeriodUs());
}

#include "slicing/tick_mapping.h"

#include <gtest/gtest.h>

namespace {

TickGrid GridAt(int sampleRate, int bpmWhole, int bpmHundredths, int shift) {
  return {bpmWhole * 100 + bpmHundredths, shift, sampleRate};
}

TEST(TickToSample, MapsTicksWithTheShiftInQuarterTicks) {
  const struct {
    int sampleRate, bpmWhole, bpmHundredths, shift;
    std::int64_t tick;
    std::int32_t frame;
  } cases[] = {
      {44100, 120, 0, 0, 192, 88200},    // one measure is two seconds
      {44100, 120, 0, 0, 1, 459},        // 459.375 truncated
      {44100, 120, 0, -4, 0, -459},      // the default shift is one tick early, toward zero
      {44100, 120, 0, -4, 1, 0},
      {44100, 120, 0, 48, 0, 5512},      // twelve ticks late
      {44100, 120, 50, 0, 192, 87834},   // 120.50 BPM
      // In this order of operations 1128 ticks come out a hair below 518175.
      {44100, 120, 0, 0, 1128, 518174},
      {48000, 30, 0, 0, 49152, 98304000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, bpm100 " << c.bpmWhole * 100 + c.bpmHundredths
                                    << ", shift " << c.shift << ", tick " << c.tick);
    EXPECT_EQ(TickToSample(GridAt(c.sampleRate, c.bpmWhole, c.bpmHundredths, c.shift), c.tick), c.frame);
  }
}

TEST(TickToSample, BpmZeroFromAnUnnormalisedSaveFileGivesFrameZero) {
  EXPECT_EQ(TickToSample(GridAt(44100, 0, 0, 0), 192), 0);
  EXPECT_EQ(TickToSample(GridAt(44100, 0, 0, 0), 0), 0);
}

}  // namespace

/*
 * Checks the demo loop, four bars at 120 BPM, as generated in memory and after a round trip
 * through a file. Peak measures loudness in short frame windows, which shows where hits fall
 * without fixing exact samples.
 */
#include "sound/demo_loop.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "sound/sound_loader.h"
#include "support/test_files.h"

namespace {

constexpr std::int64_t kFramesPerBeat = 22050;  // 120 BPM at 44.1 kHz

// Peak of the left channel over [from, to) frames.
std::int32_t Peak(const SoundClip& clip, std::int64_t from, std::int64_t to) {
  std::int32_t peak = 0;
  // An empty range gives 0. The caller keeps the range inside the clip.
  for (std::int64_t f = from; f < to; ++f) peak = std::max(peak, std::abs(clip.entries[clip.EntryIndex(f, 0)]));
  return peak;
}

TEST(DemoLoop, FourBarsOfSixteenBitStereoTheSameEveryTime) {
  const SoundClip clip = MakeDemoLoop();
  EXPECT_EQ(clip.sampleRate, 44100);
  EXPECT_EQ(clip.bitsPerSample, 16);
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.FrameCount(), 16 * kFramesPerBeat);
  EXPECT_EQ(MakeDemoLoop().entries, clip.entries);
  // Each 16-bit sample takes two entries, the value in the even one and 0 in the odd one.
  for (std::int32_t i = 1; i < clip.entryCount; i += 2) ASSERT_EQ(clip.entries[i], 0) << "value form";
}

TEST(DemoLoop, HitsLandOnTheBeats) {
  const SoundClip clip = MakeDemoLoop();
  // The kick on beat one is loud at once; the moment before the next bar has decayed.
  EXPECT_GT(Peak(clip, 0, 2000), 12000);
  EXPECT_GT(Peak(clip, 4 * kFramesPerBeat, 4 * kFramesPerBeat + 2000), 12000);
  EXPECT_LT(Peak(clip, 4 * kFramesPerBeat - 300, 4 * kFramesPerBeat), Peak(clip, 0, 2000) / 4);
}

TEST(DemoLoop, WrittenFileLoadsBackWholeBars) {
  const auto file = FreshTestFolder() / "demo.wav";
  ASSERT_TRUE(WriteDemoLoop(file.string()).Ok());
  const SoundLoadResult loaded = LoadSound(file.string());
  ASSERT_TRUE(loaded.clip.has_value());
  EXPECT_EQ(loaded.clip->FrameCount(), 16 * kFramesPerBeat);
  const SoundClip made = MakeDemoLoop();
  // The loaded record must be at least as long as the made one, since std::equal takes its length
  // from made.
  EXPECT_TRUE(std::equal(made.entries.begin(), made.entries.end(), loaded.clip->entries.begin()));
}

}  // namespace

/*
 * Checks that the peak summary of a sound is made in the background, kept while the same sound is
 * held, replaced for another sound and dropped when there is none.
 */
#include "editor/sound_peaks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<const SoundClip> LoudSound(std::int64_t frames) {
  SoundClip sound = MakeEmptySound(44100, frames, 16, 1);
  // One loud sample in the middle of silence: 12345 comes out as the peak just when the summary
  // covers that frame.
  sound.entries[sound.EntryIndex(frames / 2, 0)] = 12345;
  return std::make_shared<const SoundClip>(std::move(sound));
}

TEST(SoundPeaks, MadeInTheBackgroundForTheSoundHeld) {
  std::shared_ptr<const SoundPeaks> peaks;
  const auto first = LoudSound(100000);
  KeepPeaksForSound(peaks, first);
  ASSERT_TRUE(peaks);
  const PeakSummary* summary = peaks->Wait();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(peaks->Ready(), summary);
  EXPECT_EQ(summary->PeakOf(*first, 0, 100000), 12345);

  const SoundPeaks* kept = peaks.get();
  KeepPeaksForSound(peaks, first);
  EXPECT_EQ(peaks.get(), kept) << "the same sound keeps its summary";

  const auto second = LoudSound(1000);
  KeepPeaksForSound(peaks, second);
  EXPECT_EQ(peaks->Sound(), second.get()) << "another sound gets its own";
  EXPECT_EQ(peaks->Wait()->PeakOf(*second, 0, 1000), 12345);
  KeepPeaksForSound(peaks, nullptr);
  EXPECT_FALSE(peaks);
}

TEST(SoundPeaks, LettingGoBeforeTheEndStopsTheWork) {
  // A long sound: the summary is dropped while it is being made, and the thread ends with it.
  auto peaks = std::make_shared<const SoundPeaks>(LoudSound(20'000'000));
  // A count of 1 means the background work holds no share of the object, so the reset below
  // destroys it at once.
  EXPECT_EQ(peaks.use_count(), 1);
  peaks.reset();
}

}  // namespace

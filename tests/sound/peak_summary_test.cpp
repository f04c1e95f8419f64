#include "sound/peak_summary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

namespace {

// A value-form sound whose samples all differ, with a loud sample in each channel at a known frame.
SoundClip Ramp(std::int64_t frames, int channels) {
  SoundClip sound = MakeEmptySound(44100, frames, 16, channels);
  for (std::int64_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      sound.entries[sound.EntryIndex(f, c)] = static_cast<std::int32_t>((f * 37 + c * 11) % 2001) - 1000;
  sound.entries[sound.EntryIndex(100, channels - 1)] = -32768;  // the most negative sample reads 32768
  sound.entries[sound.EntryIndex(frames - 1, 0)] = 20000;       // in the last, partial block
  return sound;
}

TEST(PeakSummary, AnswersAsTheSamplesDoForEverySpan) {
  for (int channels : {1, 2, 3}) {
    const SoundClip sound = Ramp(1003, channels);  // 125 whole fine blocks and a partial one; 3 whole coarse blocks
    const auto summary = PeakSummary::Of(sound);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->BlockCount(), 126);
    struct Span {
      std::int64_t first, end;
    } spans[] = {{0, 1003}, {0, 8},     {1, 7},     {7, 9},      {95, 101},   {100, 101}, {256, 512},
                 {255, 513}, {250, 530}, {511, 769}, {5, 5},     {7, 3},      {-50, 10},  {990, 2000},
                 {1002, 1003}, {1003, 1100}, {33, 990}, {768, 1003}, {0, 256}, {8, 264}};
    for (const Span& s : spans)
      EXPECT_EQ(summary->PeakOf(sound, s.first, s.end), PeakOfFrames(sound, s.first, s.end))
          << channels << " channels, frames " << s.first << ".." << s.end;
    // And a sweep of starts and lengths across every kind of boundary.
    int mismatches = 0;
    for (std::int64_t first = 0; first < 1003; first += 7)
      for (std::int64_t end = first; end <= 1010; end += 13)
        mismatches += summary->PeakOf(sound, first, end) != PeakOfFrames(sound, first, end);
    EXPECT_EQ(mismatches, 0) << channels << " channels";
  }
}

TEST(PeakSummary, PeaksOfKnownSpans) {
  const SoundClip sound = Ramp(1003, 2);
  const auto summary = PeakSummary::Of(sound);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->PeakOf(sound, 0, 1003), 32768);
  EXPECT_EQ(summary->PeakOf(sound, 100, 101), 32768) << "one frame, the right channel";
  EXPECT_LE(summary->PeakOf(sound, 101, 1002), 1000);
  EXPECT_EQ(summary->PeakOf(sound, 1002, 1003), 20000);
  EXPECT_EQ(summary->PeakOf(sound, 1003, 5000), 0) << "after the end is silence";
}

TEST(PeakSummary, EmptyAndCancelled) {
  const SoundClip empty;
  const auto none = PeakSummary::Of(empty);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->BlockCount(), 0);
  EXPECT_EQ(none->PeakOf(empty, 0, 100), 0);

  const SoundClip sound = Ramp(1003, 1);
  const std::atomic<bool> cancel{true};
  EXPECT_FALSE(PeakSummary::Of(sound, &cancel));
}

}  // namespace

/*
 * Onset detection is tested end to end on made sounds whose hit positions are known. HitSound
 * builds a clip, ComputeSpectralFlux turns it into a curve with one value per hop, and PickOnsets
 * chooses positions from that curve by a threshold. Results are compared in frames of the sound,
 * with tolerances derived from its sample rate.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "onsets/onset_picking.h"
#include "onsets/spectral_flux.h"
#include "support/hit_sound.h"

namespace {

// Onsets found within `tolerance` frames of a hit, each hit matched once.
int Matched(const std::vector<std::int64_t>& found, const std::vector<std::int64_t>& hits, std::int64_t tolerance) {
  int matched = 0;
  // Marks the onsets already taken. Without it one onset between two close hits would count for
  // both and hide a miss.
  std::vector<bool> used(found.size());
  for (std::int64_t hit : hits)
    for (std::size_t i = 0; i < found.size(); ++i)
      if (!used[i] && std::llabs(found[i] - hit) <= tolerance) {
        used[i] = true;
        ++matched;
        break;
      }
  return matched;
}

}  // namespace

TEST(OnsetDetection, FindsEveryHitWithinFiveMilliseconds) {
  struct Case {
    std::int32_t rate;
    std::int32_t channels;
  } cases[] = {{44100, 2}, {48000, 1}, {22050, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    std::vector<std::int64_t> hits;
    // Multiplied before dividing, so rounding does not add up over the hits. At 44100 Hz they
    // start at frame 4410 and the last lies at 192055, well inside the five seconds.
    for (int i = 0; i < 24; ++i) hits.push_back(c.rate / 10 + i * c.rate * 37 / 200);  // every 185 ms
    const SoundClip sound = HitSound(c.rate, c.channels, c.rate * 5, hits);
    const FluxCurve curve = ComputeSpectralFlux(sound);
    EXPECT_EQ(curve.values.size(), static_cast<std::size_t>(FluxHopCount(c.rate * 5)));
    const std::vector<std::int64_t> found = PickOnsets(curve, 0.01);
    // Equal counts rule out extra onsets, and the match below rules out misplaced ones. The
    // tolerance of rate / 200 is 5 ms, or 220 frames at 44100 Hz.
    EXPECT_EQ(found.size(), hits.size());
    EXPECT_EQ(Matched(found, hits, c.rate / 200), static_cast<int>(hits.size()));
  }
}

TEST(OnsetDetection, SilenceHasNoOnsetsAndHitsCloserThanThirtyMillisecondsCountOnce) {
  const SoundClip silence = MakeEmptySound(44100, 44100, 16, 2);
  EXPECT_TRUE(PickOnsets(ComputeSpectralFlux(silence), 0.005).empty());

  // The first two hits are 882 frames apart, less than 30 ms, and merge into one onset. The third
  // stands alone and must be found within 5 ms, hence 220.
  const SoundClip close = HitSound(44100, 1, 44100, {4410, 4410 + 882, 30000});  // 20 ms apart
  const std::vector<std::int64_t> found = PickOnsets(ComputeSpectralFlux(close), 0.01);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_LE(std::llabs(found[1] - 30000), 220);
}

TEST(OnsetDetection, AHigherSensitivityValueKeepsFewerOnsets) {
  std::vector<std::int64_t> hits;
  for (int i = 0; i < 16; ++i) hits.push_back(4000 + i * 9000);
  // Every other hit much quieter.
  SoundClip loud = HitSound(44100, 1, 150000, {hits[0], hits[2], hits[4], hits[6], hits[8], hits[10], hits[12], hits[14]});
  const SoundClip quiet = HitSound(44100, 1, 150000, {hits[1], hits[3], hits[5], hits[7], hits[9], hits[11], hits[13], hits[15]}, 0.01);
  for (std::size_t i = 0; i < loud.entries.size(); i += 2) loud.entries[i] += quiet.entries[i];
  const FluxCurve curve = ComputeSpectralFlux(loud);
  // Starts above the 16 hits in the sound, so the first comparison has nothing to fail against.
  std::size_t previous = 1000;
  for (double delta : {0.005, 0.01, 0.015, 0.02, 0.03, 0.05, 0.3}) {
    const std::size_t count = PickOnsets(curve, delta).size();
    EXPECT_LE(count, previous) << delta;
    previous = count;
  }
  // The lowest threshold must find some of the quiet hits as well, at least 12 of 16 in all; the
  // highest leaves just the 8 loud ones.
  EXPECT_GE(PickOnsets(curve, 0.005).size(), 12u);
  EXPECT_EQ(PickOnsets(curve, 0.3).size(), 8u);
}

TEST(OnsetDetection, StopEndsTheWorkWithAnEmptyCurve) {
  const SoundClip sound = HitSound(44100, 2, 44100 * 3, {1000});
  // Set before the call, so the work is told to stop from the outset and returns no values.
  std::atomic<bool> stop{true};
  std::atomic<std::int64_t> done{0};
  EXPECT_TRUE(ComputeSpectralFlux(sound, &done, &stop).values.empty());
  stop = false;
  EXPECT_FALSE(ComputeSpectralFlux(sound, &done, &stop).values.empty());
  // The counter has been through the stopped run too, yet must end at exactly the hop count of the
  // full one.
  EXPECT_EQ(done.load(), FluxHopCount(44100 * 3));
}

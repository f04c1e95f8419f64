/*
 * Checks the 16-bit resampler by feeding it generated sines and measuring what comes back: output
 * length, frequency, level, and refusal of oversized or malformed requests. Sine builds
 * interleaved input, ResampleSixteenBit converts it, and FrequencyOf or a directly computed sine
 * judges the result. ResampledFits is tested as the size rule on its own, and then through the
 * resampler, which gives an empty vector when the rule fails.
 */
#include "sound/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::vector<std::int16_t> Sine(double hz, int rate, std::int64_t frames, int channels) {
  std::vector<std::int16_t> samples;
  for (std::int64_t frame = 0; frame < frames; ++frame)
    for (int channel = 0; channel < channels; ++channel)
      samples.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * hz * frame / rate))));
  return samples;
}

// The sine's frequency from its rising zero crossings over the middle of the sound.
double FrequencyOf(const std::vector<std::int16_t>& samples, int channels, int channel, int rate) {
  // Samples are interleaved, so the size must be divided by a nonzero channel count to get frames.
  const std::size_t frames = samples.size() / channels;
  std::vector<double> crossings;
  // The first and last tenth are left out, because the filter has no full set of neighbours near
  // the ends and would shift crossings there.
  for (std::size_t f = frames / 10; f + 1 < frames * 9 / 10; ++f) {
    const double a = samples[f * channels + channel];
    const double b = samples[(f + 1) * channels + channel];
    // Linear interpolation places the crossing between two frames: a = -3 and b = 1 give f + 0.75.
    // Without it the result could not meet the 0.01 Hz tolerance.
    if (a < 0 && b >= 0) crossings.push_back(f + (-a) / (b - a));
  }
  if (crossings.size() < 2) return 0;
  // N crossings enclose N - 1 periods, hence the minus one.
  return rate * (crossings.size() - 1) / (crossings.back() - crossings.front());
}

TEST(ResampleSixteenBit, LengthIsTheRatesRatioRounded) {
  const struct {
    std::int64_t frames;
    int from;
    int to;
    std::size_t expected;
  } cases[] = {{48000, 48000, 44100, 44100}, {1000, 48000, 44100, 919},  {1001, 48000, 44100, 920},
               {7, 48000, 44100, 6},         {0, 48000, 44100, 0},       {22050, 22050, 44100, 44100},
               {12345, 96000, 44100, 5671},  {100, 44100, 44100, 100},   {0, 1, 192000, 0},
               {1, 192000, 1, 0},            {2, 192000, 48000, 1}};
  for (const auto& c : cases) {
    for (const int channels : {1, 2, 6}) {
      const std::vector<std::int16_t> out = ResampleSixteenBit(Sine(440, c.from, c.frames, channels), channels, c.from, c.to);
      EXPECT_EQ(out.size(), c.expected * channels) << c.frames << " frames " << c.from << " -> " << c.to;
    }
  }
}

TEST(ResampleSixteenBit, ASineKeepsItsFrequencyAndLevel) {
  const std::vector<std::int16_t> in = Sine(1000, 48000, 48000, 2);
  const std::vector<std::int16_t> out = ResampleSixteenBit(in, 2, 48000, 44100);
  ASSERT_EQ(out.size(), 2u * 44100);
  for (const int channel : {0, 1}) EXPECT_NEAR(FrequencyOf(out, 2, channel, 44100), 1000.0, 0.01);
  // In the middle, where the filter has settled: the same sine on the new grid.
  double worst = 0;
  // Index 2 * f reads the left channel.
  for (std::size_t f = 4410; f < 40000; ++f)
    worst = std::max(worst, std::abs(out[2 * f] - 12000 * std::sin(2 * std::numbers::pi * 1000.0 * f / 44100)));
  EXPECT_LT(worst, 3.0) << "within rounding of the ideal samples";
}

// What a 16-bit WAV counts (2^31 - 1 bytes with its header) bounds the
// output before anything is allocated: a 1 Hz header exported at 44.1 kHz
// would otherwise ask for gigabytes.
TEST(ResampledFits, TheOutputMustStayWithinWhatAWavFileCounts) {
  const struct {
    std::size_t frames;
    int channels, from, to;
    bool fits;
  } cases[] = {
      {44100 * 60, 2, 48000, 44100, true},
      {12173, 2, 1, 44100, true},    // 2,147,317,200 bytes: just under
      {12174, 2, 1, 44100, false},   // 2,147,493,600 bytes: over
      {136000, 2, 1, 44100, false},  // the 7 KB Ogg of 1 Hz: 24 GB
      {24347, 1, 1, 44100, true},
      {24348, 1, 1, 44100, false},
      {100, 0, 1, 44100, false},
      {100, 2, 0, 44100, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResampledFits(c.frames, c.channels, c.from, c.to), c.fits)
        << c.frames << " frames of " << c.channels << " at " << c.from << " to " << c.to;
  // The same 12174 stereo frames as the refused case above, now given to the resampler itself.
  const std::vector<std::int16_t> tooMany(2 * 12174, 100);
  EXPECT_TRUE(ResampleSixteenBit(tooMany, 2, 1, 44100).empty());
}

TEST(ResampleSixteenBit, EqualRatesKeepTheSamplesAndBadFormatsGiveNothing) {
  const std::vector<std::int16_t> in = Sine(300, 44100, 500, 2);
  EXPECT_EQ(ResampleSixteenBit(in, 2, 44100, 44100), in);
  EXPECT_TRUE(ResampleSixteenBit(in, 0, 48000, 44100).empty());
  EXPECT_TRUE(ResampleSixteenBit(in, 2, 0, 44100).empty());
}

}  // namespace

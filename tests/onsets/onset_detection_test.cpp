#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace {

constexpr double Pi = 3.14159265358979323846;

// A mono 16-bit sound from a function of the time in seconds (-1..1).
template <typename Wave>
SoundClip Synthesized(std::int32_t rate, double seconds, Wave wave) {
  const auto frames = static_cast<std::int64_t>(seconds * rate);
  SoundClip clip = MakeEmptySound(rate, frames, 16, 1);
  for (std::int64_t f = 0; f < frames; ++f) {
    const double v = std::clamp(wave(static_cast<double>(f) / rate), -1.0, 1.0);
    clip.entries[static_cast<std::size_t>(clip.EntryIndex(f, 0))] = static_cast<std::int32_t>(std::lround(v * 32767));
  }
  return clip;
}

// Starting at `start` with a 10 ms rise.
double Rise(double t, double start) { return std::clamp((t - start) / 0.010, 0.0, 1.0); }

// Partials k·f (k = 1..count) falling by 1/k, each with a quieter twin
// 0.3 % apart, so that they beat by ±3 dB as a section of players does.
double BeatingTone(double t, double hz, int count) {
  double v = 0;
  for (int k = 1; k <= count; ++k)
    v += (std::sin(2 * Pi * k * hz * t) + 0.4 * std::sin(2 * Pi * k * hz * 1.003 * t + k)) / k;
  return v;
}

}  // namespace

TEST(OnsetDetection, HeldNotesGiveAtMostTheirOwnStart) {
  constexpr std::int32_t rate = 44100;
  constexpr double start = 0.25;
  const SoundClip chord = Synthesized(rate, 3.0, [](double t) {
    return 0.08 * Rise(t, start) * (BeatingTone(t, 220, 6) + BeatingTone(t, 277.2, 6) + BeatingTone(t, 329.6, 6));
  });
  // A struck string with the pedal down: stretched partials that fade (the
  // high ones sooner), beating unisons, and the open strings answering.
  const SoundClip piano = Synthesized(rate, 3.0, [](double t) {
    if (t < start) return 0.0;
    const double s = t - start;
    double v = 0;
    for (int k = 1; k <= 12; ++k) {
      const double hz = 196 * k * std::sqrt(1 + 0.0004 * k * k);
      v += std::exp(-s * (0.6 + 0.25 * k)) / k * (std::sin(2 * Pi * hz * s) + std::sin(2 * Pi * hz * 1.0015 * s));
    }
    for (double open : {392.0, 587.3, 784.0}) v += 0.05 * (1 - std::exp(-s * 4)) * std::exp(-s * 0.5) * std::sin(2 * Pi * open * s);
    return 0.1 * Rise(t, start) * v;
  });
  // A bowed tone with vibrato: 5.5 Hz, 40 cents either way, its level swaying 10 %.
  const SoundClip vibrato = Synthesized(rate, 3.0, [](double t) {
    const double depth = std::pow(2.0, 40.0 / 1200) - 1;
    const double phase = 440 * t - 440 * depth * std::cos(2 * Pi * 5.5 * t) / (2 * Pi * 5.5);
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += std::sin(2 * Pi * k * phase) / k;
    return 0.25 * Rise(t, start) * (1 + 0.1 * std::sin(2 * Pi * 5.5 * t + 1)) * v;
  });
  const struct {
    const char* name;
    const SoundClip& sound;
  } cases[] = {{"held chord", chord}, {"pedalled piano note", piano}, {"vibrato", vibrato}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FluxCurve curve = ComputeSpectralFlux(c.sound);
    const std::vector<std::int64_t> found = PickOnsets(curve, AutoDelta(curve, 1.0));
    EXPECT_LE(found.size(), 1u);
    for (std::int64_t frame : found) EXPECT_NEAR(static_cast<double>(frame) / rate, start, 0.010) << frame;
  }
}

TEST(OnsetDetection, ALegatoChangeOfNoteIsProposedAndASwellIsNot) {
  constexpr std::int32_t rate = 48000;
  constexpr double start = 0.25;
  constexpr double change = 1.5;  // the second note's rise begins
  // A bowed tone with vibrato (5.5 Hz, 40 cents either way) at `hz`.
  const auto bowed = [](double t, double hz) {
    const double depth = std::pow(2.0, 40.0 / 1200) - 1;
    const double phase = hz * t - hz * depth * std::cos(2 * Pi * 5.5 * t) / (2 * Pi * 5.5);
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += std::sin(2 * Pi * k * phase) / k;
    return v;
  };
  // The second note rises over 150 ms while the first fades under it: no
  // attack for the flux to see.
  const auto fadeIn = [](double t) { return std::clamp((t - change) / 0.150, 0.0, 1.0); };
  const struct {
    const char* name;
    double secondHz;  // the first note is 440 Hz
    double dip;       // how far the level falls between them
    std::size_t proposals;
  } cases[] = {{"a whole tone up", 493.9, 0, 2}, {"a semitone down", 415.3, 0, 2}, {"the same note swelling", 440, 0.7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundClip sound = Synthesized(rate, 3.0, [&](double t) {
      const double in = fadeIn(t);
      const double swell = 1 - c.dip * std::sin(Pi * std::clamp((t - change) / 0.3, 0.0, 1.0));
      return 0.25 * Rise(t, start) * swell * ((1 - in) * bowed(t, 440) + in * bowed(t, c.secondHz));
    });
    const FluxCurve curve = ComputeSpectralFlux(sound);
    const std::vector<std::int64_t> found = PickOnsets(curve, AutoDelta(curve, 1.0));
    ASSERT_EQ(found.size(), c.proposals);
    EXPECT_NEAR(static_cast<double>(found[0]) / rate, start, 0.010);
    // Within a 1/16 line's reach at 160 BPM, and not after the rise's middle.
    if (found.size() == 2) {
      EXPECT_NEAR(static_cast<double>(found[1]) / rate, change, 0.045);
    }
  }
}

TEST(OnsetDetection, AFlamOrAStrumIsOneOnsetAtItsFirstStroke) {
  constexpr std::int32_t rate = 44100;
  const auto ms = [](double m) { return static_cast<std::int64_t>(m * rate / 1000); };
  // Strokes (ms after the first) and their levels: a grace note before the
  // main stroke, and six strings rising one after another.
  const struct {
    const char* name;
    std::vector<std::pair<double, double>> strokes;
  } cases[] = {
      {"flam 15 ms", {{0, 0.05}, {15, 0.5}}},
      {"flam 25 ms", {{0, 0.04}, {25, 0.5}}},
      {"flam 35 ms", {{0, 0.06}, {35, 0.5}}},
      {"strum", {{0, 0.05}, {6, 0.08}, {12, 0.12}, {18, 0.2}, {24, 0.3}, {30, 0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t first = ms(300);
    SoundClip sound = MakeEmptySound(rate, ms(900), 16, 1);
    for (const auto& [at, level] : c.strokes) {
      const SoundClip stroke = HitSound(rate, 1, ms(900), {first + ms(at)}, level);
      for (std::size_t i = 0; i < sound.entries.size(); i += 2) sound.entries[i] += stroke.entries[i];
    }
    const FluxCurve curve = ComputeSpectralFlux(sound);
    const std::vector<std::int64_t> found = PickOnsets(curve, AutoDelta(curve, 1.0));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(static_cast<double>(found[0]), static_cast<double>(first), static_cast<double>(ms(4)));
  }
}

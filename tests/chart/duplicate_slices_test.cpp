#include "chart/duplicate_slices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// One slice of a case: a signal made from `seed` (0 = silence), plus noise
// `noiseDb` below its level (0 = none), or a copy of slice `copyOf`.
struct Tone {
  std::uint32_t seed = 1;
  std::int64_t frames = 2000;
  std::int32_t channels = 2;
  double noiseDb = 0;
  std::int32_t bytesPerSample = 2;
  double scale = 1.0;
};

std::vector<double> Signal(const Tone& tone) {
  std::vector<double> values(static_cast<std::size_t>(tone.frames * tone.channels), 0.0);
  if (tone.seed == 0) return values;
  std::mt19937 random(tone.seed);
  const double pitch = 0.01 + (random() % 1000) / 20000.0;
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = tone.scale * (9000.0 * std::sin(pitch * static_cast<double>(i)) + static_cast<double>(random() % 4001) - 2000.0);
  return values;
}

// Noise whose energy is `db` below the signal's.
void AddNoise(std::vector<double>& values, double db, std::uint32_t seed) {
  std::mt19937 random(seed * 7919u + 13u);
  std::normal_distribution<double> normal;
  std::vector<double> noise(values.size());
  double signalEnergy = 0, noiseEnergy = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    noise[i] = normal(random);
    signalEnergy += values[i] * values[i];
    noiseEnergy += noise[i] * noise[i];
  }
  const double gain = std::sqrt(signalEnergy * std::pow(10.0, -db / 10.0) / noiseEnergy);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] += gain * noise[i];
}

std::vector<std::uint8_t> Bytes(const Tone& tone) {
  std::vector<double> values = Signal(tone);
  if (tone.noiseDb > 0) AddNoise(values, tone.noiseDb, tone.seed);
  std::vector<std::uint8_t> bytes;
  for (const double value : values) {
    const auto sample = static_cast<std::int32_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
    if (tone.bytesPerSample == 1) {
      bytes.push_back(static_cast<std::uint8_t>(sample / 256 + 128));
    } else {
      bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
  }
  return bytes;
}

struct Case {
  std::string name;
  std::vector<Tone> slices;
  std::vector<std::int32_t> shares;
};

const Tone A{1}, B{2}, C{3};
Tone Noisy(Tone tone, double db) { tone.noiseDb = db; return tone; }
Tone Sized(Tone tone, std::int64_t frames, std::int32_t channels) { tone.frames = frames; tone.channels = channels; return tone; }
Tone Silent(std::int64_t frames) { return Sized(Tone{0}, frames, 2); }
Tone Scaled(Tone tone, double scale) { tone.scale = scale; return tone; }
Tone EightBit(Tone tone) { tone.bytesPerSample = 1; return tone; }

const Case Cases[] = {
    {"identical", {A, A}, {0, 0}},
    {"noise 60 dB down shares", {A, Noisy(A, 60)}, {0, 0}},
    {"noise 51 dB down shares", {A, Noisy(A, 51)}, {0, 0}},
    {"noise 49 dB down does not", {A, Noisy(A, 49)}, {0, 1}},
    {"noise 40 dB down does not", {A, Noisy(A, 40)}, {0, 1}},
    {"the noisy one first: the quiet copy shares with it", {Noisy(A, 60), A}, {0, 0}},
    {"half as loud does not", {A, Scaled(A, 0.5)}, {0, 1}},
    {"one frame longer does not", {A, Sized(A, 2001, 2)}, {0, 1}},
    {"the same bytes in other channels do not", {Sized(A, 2000, 2), Sized(A, 4000, 1)}, {0, 1}},
    {"silence shares only with silence of its length", {Silent(500), Silent(500), Silent(501), Sized(A, 500, 2)},
     {0, 0, 2, 3}},
    {"empty slices share", {Silent(0), Silent(0)}, {0, 0}},
    {"equal to a later slice, not to the earlier", {A, B, B}, {0, 1, 1}},
    {"many copies take the first one's number", {A, B, A, Noisy(A, 70), B, C, A, Noisy(B, 60)}, {0, 1, 0, 0, 1, 5, 0, 1}},
    {"the first near slice that keeps its number, not the nearest",
     {Noisy(A, 45), A, Noisy(A, 45)}, {0, 1, 0}},
    {"8-bit copies share; 8-bit and 16-bit do not", {EightBit(A), EightBit(A), Sized(A, 1000, 2)}, {0, 0, 2}},
    {"one sample long", {Sized(A, 1, 1), Sized(A, 1, 1), Sized(B, 1, 1)}, {0, 0, 2}},
};

TEST(DuplicateSlices, ShareAsTheirSamplesSay) {
  for (const Case& c : Cases) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const Tone& tone : c.slices) bytes.push_back(Bytes(tone));
    std::vector<SliceSamples> slices;
    for (std::size_t k = 0; k < bytes.size(); ++k)
      slices.push_back({c.slices[k].channels, c.slices[k].bytesPerSample, c.slices[k].frames, bytes[k].data()});
    EXPECT_EQ(FindSharedSlices(slices), c.shares) << c.name;

    // The same when the caller reuses one buffer for every slice.
    DuplicateFinder finder(true);
    std::vector<std::int32_t> shares;
    std::vector<std::uint8_t> buffer;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      buffer = bytes[k];
      shares.push_back(finder.Add(SliceSamples{slices[k].channels, slices[k].bytesPerSample, slices[k].frames, buffer.data()}));
      buffer.assign(buffer.size(), 0x55);
    }
    EXPECT_EQ(shares, c.shares) << c.name << " (copies kept)";
  }
}

// The limit is exact: one more unit of difference energy than a 10⁻⁵ share of
// the first slice's energy does not share; silence takes no difference at all.
TEST(DuplicateSlices, LimitIsTheLevelTimesTenToTheMinusFive) {
  struct Limit {
    std::int16_t level;       // every sample of the first slice
    std::int16_t difference;  // at one sample of the second
    bool shares;
  };
  // 100 samples of 1000: energy 10⁸, limit 1000 (31² = 961, 32² = 1024).
  const Limit limits[] = {{1000, 31, true}, {1000, 32, false}, {1000, -31, true}, {0, 1, false}, {0, 0, true}};
  for (const Limit& limit : limits) {
    const std::vector<std::int16_t> first(100, limit.level);
    std::vector<std::int16_t> second = first;
    second[57] = static_cast<std::int16_t>(second[57] + limit.difference);
    const std::vector<SliceSamples> slices = {{1, 2, 100, reinterpret_cast<const std::uint8_t*>(first.data())},
                                              {1, 2, 100, reinterpret_cast<const std::uint8_t*>(second.data())}};
    EXPECT_EQ(FindSharedSlices(slices)[1], limit.shares ? 0 : 1) << limit.level << " " << limit.difference;
  }
}

// The list is decided side by side, the finder one slice after the other:
// the answers agree, also where many slices lie near the limit of each other
// (copies of one hit under noise between 45 and 56 dB down, so that a slice
// is near some earlier ones and not others).
TEST(DuplicateSlices, TheListAgreesWithTheFinderOneByOne) {
  std::mt19937 random(7);
  std::vector<Tone> tones;
  for (int k = 0; k < 120; ++k) {
    Tone tone{static_cast<std::uint32_t>(1 + random() % 3)};
    tone.frames = 700;
    const int kind = static_cast<int>(random() % 4);
    if (kind == 1) tone.noiseDb = 45 + (random() % 1100) / 100.0;
    if (kind == 2) tone.frames = 701;
    if (kind == 3) tone.seed = 0;
    tones.push_back(tone);
  }
  std::vector<std::vector<std::uint8_t>> bytes;
  std::vector<SliceSamples> slices;
  for (std::size_t k = 0; k < tones.size(); ++k) {
    // Each slice's noise of its own.
    std::vector<double> values = Signal(tones[k]);
    if (tones[k].noiseDb > 0) AddNoise(values, tones[k].noiseDb, static_cast<std::uint32_t>(1000 + k));
    std::vector<std::uint8_t> wav;
    for (const double value : values) {
      const auto sample = static_cast<std::int32_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
      wav.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      wav.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    bytes.push_back(std::move(wav));
  }
  for (std::size_t k = 0; k < tones.size(); ++k) slices.push_back({2, 2, tones[k].frames, bytes[k].data()});
  DuplicateFinder finder;
  std::vector<std::int32_t> oneByOne;
  for (const SliceSamples& slice : slices) oneByOne.push_back(finder.Add(slice));
  const std::vector<std::int32_t> shares = FindSharedSlices(slices);
  EXPECT_EQ(shares, oneByOne);
  // Not all alike and not all apart: the case has something to decide.
  int kept = 0;
  for (std::size_t k = 0; k < shares.size(); ++k) kept += shares[k] == static_cast<std::int32_t>(k);
  EXPECT_GT(kept, 10);
  EXPECT_LT(kept, 100);
}

TEST(DuplicateSlices, SlicesWithoutSamplesKeepTheirNumbers) {
  DuplicateFinder finder;
  EXPECT_EQ(finder.Add(std::nullopt), 0);
  EXPECT_EQ(finder.Add(std::nullopt), 1);
  const std::vector<std::uint8_t> bytes(40, 0);
  EXPECT_EQ(finder.Add(SliceSamples{0, 2, 10, bytes.data()}), 2);
  EXPECT_EQ(finder.Add(SliceSamples{0, 2, 10, bytes.data()}), 3);
  EXPECT_EQ(finder.Count(), 4);
}

TEST(DuplicateSlices, WavSamplesReadTheHeaderTheSlicingWrites) {
  // RIFF header of 16-bit stereo, 3 frames (12 data bytes), and a short data chunk.
  std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 48, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                   16,  0,   0,   0,   1,  0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0,
                                   4,   0,   16,  0,   'd', 'a', 't', 'a', 12, 0, 0, 0};
  wav.resize(wav.size() + 12, 7);
  const std::optional<SliceSamples> samples = WavSliceSamples(wav);
  ASSERT_TRUE(samples);
  EXPECT_EQ(samples->channels, 2);
  EXPECT_EQ(samples->bytesPerSample, 2);
  EXPECT_EQ(samples->frames, 3);
  EXPECT_EQ(samples->data, wav.data() + 44);

  std::vector<std::uint8_t> cut = wav;
  cut.resize(44 + 5);  // the data chunk says more than there is: whole frames of what there is
  EXPECT_EQ(WavSliceSamples(cut)->frames, 1);
  std::vector<std::uint8_t> notWav = wav;
  notWav[0] = 'X';
  EXPECT_FALSE(WavSliceSamples(notWav));
  std::vector<std::uint8_t> float32 = wav;
  float32[34] = 32;
  EXPECT_FALSE(WavSliceSamples(float32));
  EXPECT_FALSE(WavSliceSamples(std::vector<std::uint8_t>(wav.begin(), wav.begin() + 43)));
}

}  // namespace

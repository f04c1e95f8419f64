#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "slicing/slice_builder.h"
#include "sound/wav_writer.h"

namespace {

// The record path: the slice built as a record, cut, and turned into bytes.
std::vector<std::uint8_t> ReferenceWav(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame,
                                       std::int32_t tailMs, std::int32_t silenceDb) {
  SoundClip slice = ShapeSlice(source, startFrame, endFrame, tailMs);
  CutSilence(slice, silenceDb);
  return WavFileBytes(slice);
}

// Stretches of random loudness (silence, under and over every threshold, full
// scale) so that the tail's turns and the silence cut land everywhere.
SoundClip PatchySound(std::mt19937& random, int sampleRate, int bitsPerSample, int channels, std::int64_t frames) {
  SoundClip clip = MakeEmptySound(sampleRate, frames, bitsPerSample, channels);
  const std::int32_t levels[] = {0, 1, 3, 16, 17, 300, 4097, 32767};
  const int step = bitsPerSample / 8;
  std::int32_t level = 0;
  for (std::int32_t i = 0; i < clip.entryCount; i += step) {
    if (random() % 97 == 0) level = levels[random() % 8];
    const std::int32_t value = level == 0 ? 0 : static_cast<std::int32_t>(random() % (2 * level + 1)) - level;
    clip.entries[i] = bitsPerSample == 8 ? (value & 0xFF) : (value == -32767 ? -32768 : value);
  }
  return clip;
}

struct SoundShape {
  int sampleRate;
  int bitsPerSample;
  int channels;
  std::int64_t frames;
};

const SoundShape Shapes[] = {
    {630, 16, 1, 40},     {630, 16, 2, 40},      {8000, 16, 1, 3000},  {8000, 16, 2, 3000},
    {44100, 16, 2, 30000}, {44100, 16, 1, 30000}, {22050, 16, 3, 2000}, {11025, 8, 1, 500},
    {44100, 16, 2, 0},    {315, 16, 2, 5},       {48000, 16, 6, 4000}, {8000, 16, 3, 3000},
    {630, 16, 5, 40},
};

// Slice bounds for a sound of `frames` frames: the edges first, then random ones.
std::vector<std::pair<std::int64_t, std::int64_t>> Bounds(std::mt19937& random, std::int64_t frames) {
  std::vector<std::pair<std::int64_t, std::int64_t>> bounds = {
      {0, frames},      {-50, 10},          {-1, frames + 100},  {5, 4},  {7, 7},         {0, 1},
      {frames - 1, frames}, {frames, frames + 10}, {frames + 5, 99999999}, {-200, -100}, {-3, 2}};
  for (int n = 0; n < 12 && frames > 0; ++n) {
    const std::int64_t start = static_cast<std::int64_t>(random() % frames);
    bounds.emplace_back(start, start + static_cast<std::int64_t>(random() % frames));
  }
  return bounds;
}

TEST(SliceWavBytes, SameBytesAsTheRecordPath) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> buffer;  // reused, as the export does
  for (const SoundShape& shape : Shapes) {
    const SoundClip source = PatchySound(random, shape.sampleRate, shape.bitsPerSample, shape.channels, shape.frames);
    for (const auto& [startFrame, endFrame] : Bounds(random, shape.frames)) {
      for (const std::int32_t tailMs : {0, 1, 7, 40, 250}) {
        for (const std::int32_t silenceDb : {0, -24, -48, -72}) {
          SliceWavBytes(source, startFrame, endFrame, tailMs, silenceDb, buffer);
          ASSERT_EQ(buffer, ReferenceWav(source, startFrame, endFrame, tailMs, silenceDb))
              << shape.sampleRate << " Hz, " << shape.bitsPerSample << " bits, " << shape.channels << " channels, "
              << shape.frames << " frames; slice " << startFrame << ".." << endFrame << ", tail " << tailMs
              << " ms, silence " << silenceDb << " dB";
        }
      }
    }
  }
}

// A loud start, blips until frame 2950, then quiet: the cut falls far enough
// from the end for the 11025-frame fade over the copied middle and the tail,
// or (ends 13944..13947) just at the distance where the fade starts to apply.
TEST(SliceWavBytes, SameBytesWhereTheSilenceFadeRuns) {
  std::vector<std::uint8_t> buffer;
  for (const int channels : {1, 2, 3, 6}) {
    SoundClip source = MakeEmptySound(44100, 40000, 16, channels);
    for (std::int32_t i = 0; i < source.entryCount; i += 2) {
      const std::int64_t frame = i / (2 * channels);
      const bool blip = frame <= 2950 && frame % 50 == 0;
      source.entries[i] = frame < 1000 ? (i % 7 == 0 ? 32767 : -32768) : (blip ? 9000 : 2);
    }
    for (const std::int64_t endFrame : {1500, 12000, 13944, 13945, 13946, 13947, 20000, 39990, 40000})
      for (const std::int32_t tailMs : {0, 40, 500})
        for (const std::int32_t silenceDb : {0, -6, -24, -72}) {
          SliceWavBytes(source, -20, endFrame, tailMs, silenceDb, buffer);
          ASSERT_EQ(buffer, ReferenceWav(source, -20, endFrame, tailMs, silenceDb))
              << channels << " channels, end " << endFrame << ", tail " << tailMs << " ms, " << silenceDb << " dB";
        }
  }
}

// Six channels, each its own level: every slice holds every channel, its
// middle frames exactly the sound's, and its data ends on a whole frame.
TEST(SliceWavBytes, SixChannelsKeepEveryChannel) {
  constexpr int channels = 6;
  SoundClip source = MakeEmptySound(48000, 9000, 16, channels);
  for (std::int32_t i = 0; i < source.entryCount; i += 2) {
    const int channel = (i / 2) % channels;
    const std::int64_t frame = i / (2 * channels);
    source.entries[i] = (channel + 1) * 1000 * (frame % 2 == 0 ? 1 : -1);
  }
  std::vector<std::uint8_t> bytes;
  for (const std::int32_t silenceDb : {0, -48}) {
    SliceWavBytes(source, 1000, 5000, 40, silenceDb, bytes);
    ASSERT_GT(bytes.size(), 44u);
    const std::size_t data = bytes.size() - 44;
    EXPECT_EQ(data % (2 * channels), 0u) << "whole frames";
    EXPECT_EQ(bytes[22], channels);
    for (std::int64_t frame = 500; frame < 3000; ++frame)
      for (int channel = 0; channel < channels; ++channel) {
        const std::size_t at = 44 + static_cast<std::size_t>(frame * channels + channel) * 2;
        const auto value = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
        ASSERT_EQ(value, source.entries[static_cast<std::size_t>(((1000 + frame) * channels + channel) * 2)])
            << "frame " << frame << ", channel " << channel << ", silence " << silenceDb;
      }
  }
}

}  // namespace

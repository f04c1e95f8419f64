#include "slicing/slice_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A 16-bit value-form record holding `values` interleaved.
SoundClip Clip(int sampleRate, int channels, const std::vector<std::int32_t>& values) {
  SoundClip clip = MakeEmptySound(sampleRate, static_cast<std::int64_t>(values.size()) / channels, 16, channels);
  for (std::size_t i = 0; i < values.size(); ++i) clip.entries[2 * i] = values[i];
  return clip;
}

// The sample values of a value-form record; fails if an odd entry is not 0.
std::vector<std::int32_t> Values(const SoundClip& clip) {
  std::vector<std::int32_t> values;
  for (std::int32_t i = 0; i + 1 < clip.entryCount; i += 2) {
    values.push_back(clip.entries[i]);
    EXPECT_EQ(clip.entries[i + 1], 0) << "odd entry " << i + 1;
  }
  return values;
}

std::vector<std::int32_t> WithZeros(std::vector<std::int32_t> values, std::size_t zeros) {
  values.insert(values.end(), zeros, 0);
  return values;
}

const std::vector<std::int32_t> Ramp = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

TEST(ShapeSlice, WorkedExample) {
  // Rate 630: a 2-frame fade-in; 7 ms: a 4-frame tail.
  const SoundClip source = Clip(630, 1, {100, 200, 300, 400, 500, 600, 8, 10, 5, 3, -2, -7, -9});
  const SoundClip slice = ShapeSlice(source, 2, 8, 7);
  EXPECT_EQ(slice.sampleRate, 630);
  EXPECT_EQ(slice.bitsPerSample, 16);
  EXPECT_EQ(slice.channels, 1);
  EXPECT_EQ(Values(slice), WithZeros({0, 282, 500, 600, 8, 10, 5, 2, 0, -1}, 10));
}

struct ShapeCase {
  const char* name;
  int sampleRate;
  int channels;
  std::vector<std::int32_t> source;  // interleaved
  std::int64_t startFrame;
  std::int64_t endFrame;
  std::int32_t tailMs;
  std::vector<std::int32_t> expected;  // interleaved, before the closing silence
  std::size_t closingZeros;            // values
};

const std::vector<std::int32_t> Stereo = {10, 10, 20, 20, 30, 30, 40, -5, -50, 60, 60, 70, 70, -80, 80, 90};

const ShapeCase ShapeCases[] = {
    // Cut to the 10 frames there are; the tail turns at once and reads back from frame 8.
    {"end beyond the source", 630, 1, Ramp, 6, 100, 7, {0, 565, 900, 1000, 0, -828, -565, -262}, 10},
    {"negative start reads frame 0", 630, 1, Ramp, -3, 2, 7, {0, 70, 100, 100, 200, 300, 368, 353, 224}, 10},
    {"no tail", 630, 1, Ramp, 2, 5, 0, {0, 282, 500}, 10},
    {"rate below 315 has no fade-in", 300, 1, Ramp, 1, 3, 14, {200, 300, 400, 460, 424, 262}, 10},
    // Left turns between 40 and -50, right between 30 and -5.
    {"stereo channels turn at their own crossings", 630, 2, Stereo, 0, 2, 7,
     {0, 0, 14, 14, 30, 30, 36, 0, 0, -14, -11, -3}, 20},
    {"stereo negative start", 630, 2, Stereo, -3, 4, 0,
     {0, 0, 7, 7, 10, 10, 10, 10, 20, 20, 30, 30, 40, -5}, 20},
    // Each channel is shaped as the first: the first turns at its crossing
    // (frame 5 skipped), the others, never crossing, fade out to the end.
    {"three channels each shaped as the first", 630, 3,
     {100, 7, -7, 200, 7, -7, 300, 7, -7, 400, 7, -7, 500, 7, -7, 600, 7, -7, -5, 7, -7}, 1, 3, 7,
     {0, 0, 0, 212, 4, -4, 400, 7, -7, 460, 6, -6, 424, 4, -4, 0, 2, -2}, 30},
};

TEST(ShapeSlice, Cases) {
  for (const ShapeCase& c : ShapeCases) {
    SCOPED_TRACE(c.name);
    const SoundClip slice = ShapeSlice(Clip(c.sampleRate, c.channels, c.source), c.startFrame, c.endFrame, c.tailMs);
    EXPECT_EQ(slice.channels, c.channels);
    EXPECT_EQ(Values(slice), WithZeros(c.expected, c.closingZeros));
  }
}

TEST(ShapeSlice, SlicesTheRecordsDoNotHoldStayInsideThem) {
  std::vector<std::int32_t> values;
  for (int i = 1; i <= 20; ++i) values.push_back(i * 100);
  const SoundClip source = Clip(44100, 1, values);  // a 140-frame fade-in, longer than the sound

  // Five frames and no tail: the record has 15 frames, the fade-in fills them.
  const std::vector<std::int32_t> shortSlice = Values(ShapeSlice(source, 0, 5, 0));
  ASSERT_EQ(shortSlice.size(), 15u);
  EXPECT_EQ(shortSlice[2], 5);     // 300 × sin 1°
  EXPECT_EQ(shortSlice[14], 234);  // 1500 × sin 9°

  // The fade-in runs past the end of the source, which reads as silence there.
  const std::vector<std::int32_t> atTheEnd = Values(ShapeSlice(source, 18, 20, 0));
  ASSERT_EQ(atTheEnd.size(), 12u);
  EXPECT_EQ(atTheEnd[0], 0);
  EXPECT_EQ(atTheEnd[1], 0);  // 2000 × sin 0°
  EXPECT_EQ(atTheEnd[2], 0);  // past the end

  EXPECT_EQ(ShapeSlice(source, 30, 99999999, 40).entryCount, 0) << "starts past the end";
  EXPECT_EQ(ShapeSlice(source, 10, 4, 40).entryCount, 0) << "ends before it starts";
  // An empty source: the tail turns at once and the record is its 4 + 10 silent frames.
  EXPECT_EQ(Values(ShapeSlice(Clip(630, 1, {}), 0, 5, 7)), std::vector<std::int32_t>(14, 0));
}

// A mono record of `samples` values of `quiet` with one `loud` value at `loudAt`.
SoundClip MonoWithPeak(int samples, std::int32_t quiet, int loudAt, std::int32_t loud) {
  std::vector<std::int32_t> values(samples, quiet);
  values[loudAt] = loud;
  return Clip(44100, 1, values);
}

TEST(CutSilence, ThresholdOfEverySetting) {
  const struct {
    int silenceDb;
    std::int32_t threshold;
  } settings[] = {{-24, 4096}, {-30, 2048}, {-36, 1024}, {-42, 512}, {-48, 256},
                  {-54, 128},  {-60, 64},   {-66, 32},   {-72, 16},  {0, 0}};
  for (const auto& s : settings) {
    SCOPED_TRACE(s.silenceDb);
    for (const std::int32_t sign : {1, -1}) {
      SoundClip atThreshold = MonoWithPeak(8, 0, 3, sign * s.threshold);
      EXPECT_FALSE(CutSilence(atThreshold, s.silenceDb));
      EXPECT_EQ(atThreshold.entryCount, 0);

      SoundClip above = MonoWithPeak(8, 0, 3, sign * (s.threshold + 1));
      EXPECT_TRUE(CutSilence(above, s.silenceDb));
      EXPECT_EQ(above.entryCount, s.silenceDb == 0 ? 4 : 16) << "off cuts at the loud group, else within the fade";
    }
  }
}

TEST(CutSilence, SettingZeroDropsTheLastNonZeroGroup) {
  SoundClip record = Clip(44100, 1, {5, 0, 3, 0, 0, 0});
  EXPECT_TRUE(CutSilence(record, 0));
  EXPECT_EQ(record.entryCount, 4);
  EXPECT_EQ(Values(record), (std::vector<std::int32_t>{5, 0}));
}

TEST(CutSilence, FadesOverElevenThousandFramesAfterTheLastLoudValue) {
  // At -48 dB the threshold is 256: the 200s are quiet, the 1000 at sample 100 is loud.
  SoundClip record = MonoWithPeak(20000, 200, 100, 1000);
  EXPECT_TRUE(CutSilence(record, -48));
  const std::vector<std::int32_t> values = Values(record);
  ASSERT_EQ(values.size(), 100u + 11025u);
  EXPECT_EQ(values[99], 200) << "before the fade";
  EXPECT_EQ(values[100], 1000) << "cos 0°";
  EXPECT_EQ(values[100 + 3675], 173) << "200 × cos 30°";
  EXPECT_EQ(values[100 + 11024], 0) << "200 × cos 89.99°";
}

TEST(CutSilence, LeavesARecordWhoseLastLoudGroupIsWithinTheFadeOfTheEnd) {
  // Groups of two mono samples are counted from the end: samples 8976 and 8977
  // start 11024 samples before it, samples 8974 and 8975 11026.
  SoundClip near = MonoWithPeak(20000, 200, 8976, 1000);
  const std::vector<std::int32_t> before = Values(near);
  EXPECT_TRUE(CutSilence(near, -48));
  EXPECT_EQ(Values(near), before);

  SoundClip far = MonoWithPeak(20000, 200, 8975, 1000);
  EXPECT_TRUE(CutSilence(far, -48));
  EXPECT_EQ(far.entryCount, 2 * (8974 + 11025));
}

TEST(CutSilence, StereoGroupIsOneFrameWithEitherValueLoud) {
  std::vector<std::int32_t> values(2 * 20000, 0);
  values[2 * 50 + 1] = -300;  // the right value of frame 50
  SoundClip record = Clip(44100, 2, values);
  EXPECT_TRUE(CutSilence(record, -48));
  EXPECT_EQ(record.entryCount, 4 * (50 + 11025));
  EXPECT_EQ(record.entries[4 * 50 + 2], -300);
}

TEST(CutSilence, FadesEveryChannelOfAThreeChannelRecordOnce) {
  // Channel 2 alone is loud, at frame 10; every channel fades from there.
  std::vector<std::int32_t> values(3 * 20000, 200);
  values[3 * 10 + 2] = 1000;
  SoundClip record = Clip(44100, 3, values);
  EXPECT_TRUE(CutSilence(record, -48));
  const std::vector<std::int32_t> kept = Values(record);
  ASSERT_GE(kept.size(), 3u * (10 + 3676));
  EXPECT_EQ(kept[3 * 10 + 2], 1000) << "cos 0°";
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_EQ(kept[3 * 9 + channel], 200) << "before the fade";
    EXPECT_EQ(kept[3 * (10 + 3675) + channel], 173) << "200 × cos 30°, channel " << channel;
  }
}

TEST(CutSilence, TooShortOrSilentRecordEmpties) {
  SoundClip tiny = Clip(44100, 1, {30000});
  EXPECT_FALSE(CutSilence(tiny, -24));
  EXPECT_EQ(tiny.entryCount, 0);
  SoundClip silent = Clip(44100, 2, std::vector<std::int32_t>(100, 0));
  EXPECT_FALSE(CutSilence(silent, 0));
  EXPECT_EQ(silent.entryCount, 0);
}

}  // namespace

/*
 * Checks how a clip becomes the bytes handed to a voice and how the playing state is read back,
 * using a scripted voice that records what it gets. A clip has one entry per output byte, with
 * each 16-bit sample held whole in an even entry. The output converts the clip without changing
 * it, and it also works with no voice at all.
 */
#include "editor/sound_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_ports.h"

namespace {

// Values alternate between the two channels and should come in pairs, since the frame count is
// half their number.
SoundClip StereoClip(const std::vector<std::int32_t>& values) {
  SoundClip clip = MakeEmptySound(22050, static_cast<std::int64_t>(values.size()) / 2, 16, 2);
  for (std::size_t i = 0; i < values.size(); ++i) clip.entries[2 * i] = values[i];
  return clip;
}

TEST(SoundOutput, PlaysTheClipAsLittleEndianBytesAndLeavesItAsItWas) {
  ScriptedVoice voice;
  SoundOutput output(&voice);
  const SoundClip clip = StereoClip({1, -1, -32768, 32767, 40000, -40000});
  const SoundClip before = clip;

  output.PlayPreview(clip);
  ASSERT_EQ(voice.played.size(), 1u);
  // -1 becomes FF FF. 40000 ends up as 32767, or FF 7F; cut to 16 bits without clamping it would
  // turn into -25536.
  EXPECT_EQ(voice.played[0].bytes, (std::vector<std::uint8_t>{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F,
                                                              0xFF, 0x7F, 0x00, 0x80}))
      << "values beyond 16 bits are clamped";
  EXPECT_EQ(voice.played[0].format.sampleRate, 22050);
  EXPECT_EQ(voice.played[0].format.channels, 2);
  EXPECT_EQ(voice.played[0].format.bitsPerSample, 16);
  EXPECT_EQ(clip.entries, before.entries);
  EXPECT_EQ(clip.entryCount, before.entryCount);
}

TEST(SoundOutput, TheBufferHoldsEveryEntryOfTheClip) {
  ScriptedVoice voice;
  SoundOutput output(&voice);
  SoundClip mono = MakeEmptySound(44100, 3, 16, 1);
  // 0x1234 gives 34 12 and 5 gives 05 00. 0x1FF is the fifth and last entry counted, so its high
  // byte is not sent.
  mono.entries = {0x1234, 0, 5, 0, 0x1FF, 0, 0};  // room beyond entryCount is not played
  mono.entryCount = 5;                            // an unpaired last entry gives its low byte
  output.PlayPreview(mono);
  ASSERT_EQ(voice.played.size(), 1u);
  EXPECT_EQ(voice.played[0].bytes, (std::vector<std::uint8_t>{0x34, 0x12, 0x05, 0x00, 0xFF}));
}

TEST(SoundOutput, PollFollowsTheVoice) {
  ScriptedVoice voice;
  SoundOutput output(&voice);
  EXPECT_FALSE(output.PollPlaying()) << "before any preview";
  output.PlayPreview(StereoClip({1, 2}));
  EXPECT_TRUE(output.PollPlaying());
  // The voice is asked at each poll, so an end it reaches by itself is noticed without
  // StopPreview.
  voice.playing = false;  // played to its end
  EXPECT_FALSE(output.PollPlaying());

  output.PlayPreview(StereoClip({3, 4}));
  output.StopPreview();
  EXPECT_FALSE(output.PollPlaying());
  EXPECT_EQ(voice.played.size(), 2u);
}

TEST(SoundOutput, AnEmptyClipStopsThePreviewAndPlaysNothing) {
  ScriptedVoice voice;
  SoundOutput output(&voice);
  output.PlayPreview(StereoClip({1, 2}));
  output.PlayPreview(StereoClip({}));
  EXPECT_EQ(voice.played.size(), 1u);
  EXPECT_FALSE(output.PollPlaying());
}

TEST(SoundOutput, WithoutAVoiceNothingPlays) {
  SoundOutput output(nullptr);
  output.PlayPreview(StereoClip({1, 2}));
  output.StopPreview();
  EXPECT_FALSE(output.PollPlaying());
}

}  // namespace

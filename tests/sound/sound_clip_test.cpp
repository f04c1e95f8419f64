/*
 * Clips are converted between value form, a 16-bit sample followed by a 0 entry, and byte form,
 * its low and high byte in two entries, with checks on sizes, clamping and widening.
 */
#include "sound/sound_clip.h"

#include <gtest/gtest.h>

namespace {

TEST(MakeEmptySound, SilenceOfTheAskedFormat) {
  const SoundClip clip = MakeEmptySound(44100, 100, 16, 2);
  EXPECT_EQ(clip.entryCount, 400);
  EXPECT_EQ(clip.entries, std::vector<std::int32_t>(400, 0));
  EXPECT_EQ(clip.FrameCount(), 100);
  // (3 frames * 2 channels + channel 1) * 2 entries per sample = 14.
  EXPECT_EQ(clip.EntryIndex(3, 1), 14);
  EXPECT_EQ(MakeEmptySound(44100, -5, 16, 2).entryCount, 0);
}

TEST(SoundForms, ByteFormAndBack) {
  SoundClip clip = MakeEmptySound(8000, 5, 16, 1);
  clip.entries = {-1, 0, -32768, 0, 32767, 0, 40000, 0, -40000, 0};
  ToByteForm(clip);
  // 40000 is clamped to 32767, which is 0x7FFF, and stored low byte first as 0xFF, 0x7F.
  EXPECT_EQ(clip.entries, (std::vector<std::int32_t>{0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}));
  ToValueForm(clip);
  EXPECT_EQ(clip.entries, (std::vector<std::int32_t>{-1, 0, -32768, 0, 32767, 0, 32767, 0, -32768, 0}));
}

TEST(SoundForms, EightBitIsWidenedToSixteen) {
  SoundClip clip;
  clip.sampleRate = 8000;
  clip.bitsPerSample = 8;
  clip.channels = 1;
  clip.entryCount = 3;
  clip.entries = {0x00, 0x80, 0xFF};
  ToByteForm(clip);  // nothing to do for 8-bit
  EXPECT_EQ(clip.entries, (std::vector<std::int32_t>{0x00, 0x80, 0xFF}));
  ToValueForm(clip);
  EXPECT_EQ(clip.bitsPerSample, 16);
  EXPECT_EQ(clip.entryCount, 6);
  // Unsigned 8-bit samples are centred on 128, so 0xFF becomes (255 - 128) * 256 = 32512.
  EXPECT_EQ(clip.entries, (std::vector<std::int32_t>{-32768, 0, 0, 0, 32512, 0}));
}

}  // namespace

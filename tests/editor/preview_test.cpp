/*
 * Checks which slice the preview keys play, through the bytes that reach the session's recording
 * voice. The sound has a constant level, so a slice's byte count follows from its ticks alone, and
 * the cursor tells slices of equal length apart. P plays the slice at the cursor and moves the
 * cursor to its end, while Enter plays or stops and leaves the cursor alone. The tests then press
 * both keys together, and try a silent slice, no sound at all and the repeated samples at the
 * start of the first slice.
 */
#include "editor/preview.h"

#include <gtest/gtest.h>

#include "support/session.h"

namespace {

// 12,000 Hz mono, 125 frames per tick at 120.00 BPM, every sample at `level`.
SoundClip SteadySound(std::int32_t ticks, std::int32_t level) {
  SoundClip clip = SoundLastingTicks(ticks);
  // Only even entries are set, because a 16-bit sample takes two entries with its value in the
  // first.
  for (std::int32_t i = 0; i < clip.entryCount; i += 2) clip.entries[i] = level;
  return clip;
}

// Bytes of a preview from tick `start` to tick `end` of a steady sound at
// shift 0: the frames between them, the 40 ms tail (480 frames) and 10 more,
// two bytes each; a steady sound keeps them all through the silence cut.
std::size_t PreviewBytes(std::int32_t start, std::int32_t end) { return 2 * ((end - start) * 125 + 480 + 10); }

struct PreviewSession : Session {
  PreviewSession() {
    LoadSound(SteadySound(192, 1000));
    // With shift 0 a slice starts exactly at its marker's frame, which PreviewBytes relies on.
    Editor().layout.shift = 0;
    Editor().layout.markers[48] = 1;
    Editor().layout.markers[96] = 1;
    // The frame adds the marker at 0, which makes three slices: 0 to 48, 48 to 96 and 96 to 192.
    Frames(1);
  }
};

TEST(PreviewSlice, PWalksThroughTheSlices) {
  PreviewSession session;
  // The first two slices both give 2 × (48 × 125 + 490) = 12980 bytes, so only cursorAfter tells
  // them apart. The last step is repeated because a cursor at the sound's end still plays the last
  // slice.
  const struct {
    std::int32_t start, end, cursorAfter;
  } steps[] = {{0, 48, 48}, {48, 96, 96}, {96, 192, 192}, {96, 192, 192}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "slice from " << step.start);
    const std::size_t before = session.voice.played.size();
    session.Tap(key::P);
    ASSERT_EQ(session.voice.played.size(), before + 1);
    EXPECT_EQ(session.voice.played.back().bytes.size(), PreviewBytes(step.start, step.end));
    EXPECT_EQ(session.Editor().cursor, step.cursorAfter);
  }
  const PcmFormat format = session.voice.played.back().format;
  EXPECT_EQ(format.sampleRate, 12000);
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(format.bitsPerSample, 16);
}

TEST(PreviewSlice, CursorBetweenMarkersPlaysTheSliceAroundIt) {
  PreviewSession session;
  session.Editor().cursor = 60;
  session.Tap(key::Enter);
  ASSERT_EQ(session.voice.played.size(), 1u);
  EXPECT_EQ(session.voice.played[0].bytes.size(), PreviewBytes(48, 96));
  EXPECT_EQ(session.Editor().cursor, 60) << "Enter does not move the cursor";
}

TEST(PreviewSlice, EnterStopsAPlayingPreviewAndStartsOneWhenNothingPlays) {
  PreviewSession session;
  session.Tap(key::Enter);
  ASSERT_EQ(session.voice.played.size(), 1u);
  // The voice can be checked right after a tap, but the editor's playing flag is read only after
  // one more frame, here and after the stop below.
  session.Frames(1);
  EXPECT_TRUE(session.Editor().playing);

  session.Tap(key::Enter);
  EXPECT_EQ(session.voice.played.size(), 1u) << "nothing new starts";
  EXPECT_FALSE(session.voice.playing);
  session.Frames(1);
  EXPECT_FALSE(session.Editor().playing);

  session.Tap(key::Enter);
  EXPECT_EQ(session.voice.played.size(), 2u);
  EXPECT_EQ(session.Editor().cursor, 0);
}

TEST(PreviewSlice, PWhilePlayingStartsTheNextSlice) {
  PreviewSession session;
  session.Tap(key::P);
  ASSERT_TRUE(session.voice.playing);
  session.Tap(key::P);
  ASSERT_EQ(session.voice.played.size(), 2u);
  EXPECT_EQ(session.voice.played[1].bytes.size(), PreviewBytes(48, 96));
  EXPECT_TRUE(session.voice.playing);
}

TEST(PreviewSlice, PAndEnterTogetherWhilePlayingOnlyStop) {
  PreviewSession session;
  session.Tap(key::Enter);
  ASSERT_TRUE(session.voice.playing);
  // Press leaves both keys down, so the same frame sees them together; two taps would come one
  // after the other. They stay held for a second frame, which must not start or stop anything
  // more. While a preview plays, Enter's stop wins and P does not move the cursor.
  session.Press(key::P);
  session.Press(key::Enter);
  session.Frames(2);
  EXPECT_EQ(session.voice.played.size(), 1u);
  EXPECT_FALSE(session.voice.playing);
  EXPECT_EQ(session.Editor().cursor, 0);
}

TEST(PreviewSlice, PAndEnterTogetherWhenNothingPlaysPlaysAndMoves) {
  PreviewSession session;
  session.Press(key::P);
  session.Press(key::Enter);
  session.Frames(2);
  EXPECT_EQ(session.voice.played.size(), 1u);
  // Only one preview starts although either key alone would start one, and P's move of the cursor
  // still happens.
  EXPECT_EQ(session.Editor().cursor, 48);
}

TEST(PreviewSlice, ASilentSlicePlaysNothingAndStopsTheOldPreview) {
  Session session;
  SoundClip sound = SteadySound(192, 1000);
  // Tick 48 is frame 48 × 125 = 6000, at entry 12000. Measured against a full scale of 32768, -48
  // dB is about 130, so a level of 100 counts as silence.
  for (std::int32_t i = 48 * 125 * 2; i < sound.entryCount; i += 2) sound.entries[i] = 100;  // below -48 dB
  session.LoadSound(sound);
  session.Editor().layout.shift = 0;
  session.Editor().layout.markers[48] = 1;
  session.Frames(1);

  session.Tap(key::P);
  ASSERT_EQ(session.voice.played.size(), 1u);
  // The first preview is still playing here. The second slice has nothing left after the silence
  // cut, so the old preview stops and no new one is recorded.
  session.Tap(key::P);
  EXPECT_EQ(session.voice.played.size(), 1u);
  EXPECT_FALSE(session.voice.playing);
  EXPECT_EQ(session.Editor().cursor, 192) << "P still moves on";
}

TEST(PreviewSlice, NoSoundNoPreview) {
  Session session;
  session.Frames(1);
  session.Tap(key::P);
  session.Tap(key::Enter);
  EXPECT_TRUE(session.voice.played.empty());
}

TEST(PreviewSlice, DefaultShiftStartsTheFirstSliceWithFrameZeroRepeated) {
  Session session;
  SoundClip sound = SteadySound(192, 0);
  sound.entries[0] = 20000;  // only frame 0 is loud
  session.LoadSound(sound);
  session.Frames(1);
  session.Tap(key::Enter);
  ASSERT_EQ(session.voice.played.size(), 1u);
  // Shift -4 starts 125 frames early, so frame 0 is read for the 38-frame
  // fade-in and then copied until the slice reaches frame 0 itself.
  const std::vector<std::uint8_t>& bytes = session.voice.played[0].bytes;
  auto sample = [&](std::size_t frame) { return static_cast<std::int16_t>(bytes[2 * frame] | bytes[2 * frame + 1] << 8); };
  // Frames up to 126 are read below, which takes 127 frames of two bytes.
  ASSERT_GE(bytes.size(), 2u * 127);
  EXPECT_EQ(sample(0), 0);
  EXPECT_EQ(sample(1), 697) << "20000 × sin 2°";
  EXPECT_EQ(sample(38), 20000);
  EXPECT_EQ(sample(124), 20000);
  // The silence cut fades from the group of frames 124 and 125 on.
  EXPECT_EQ(sample(125), 19999);
  // Index 125 is the sound's frame 0 itself, so this is frame 1, which is already zero in the
  // source.
  EXPECT_EQ(sample(126), 0);
}

}  // namespace

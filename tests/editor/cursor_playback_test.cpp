// Space plays from the cursor to the end, K adds the metronome's clicks.
#include "editor/cursor_playback.h"

#include <gtest/gtest.h>

#include "slicing/metronome_clicks.h"
#include "support/session.h"

namespace {

// 12,000 Hz mono, 125 frames per tick at 120.00 BPM; the fresh shift (-4)
// maps tick t to frame (t - 1) × 125. Sample k holds k % 1000 (0 with `silent`).
SoundClip Numbered(std::int32_t ticks, bool silent = false) {
  // Entries come in pairs per frame and the loop fills the even slot, so i / 2 is the frame
  // number: frame 47875 holds 875. The value tells a test which frame it is looking at, up to
  // multiples of 1000.
  SoundClip clip = SoundLastingTicks(ticks);
  if (!silent)
    for (std::int32_t i = 0; i < clip.entryCount; i += 2) clip.entries[i] = (i / 2) % 1000;
  return clip;
}

int SampleOf(const std::vector<std::uint8_t>& bytes, std::int64_t frame) {
  // Two bytes a sample, low byte first. The cast to 16 bits restores the sign: the bytes 0x6B 0x03
  // give 875, 0xFF 0xFF give -1.
  const auto at = static_cast<std::size_t>(2 * frame);
  return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// A session whose sound lasts 960 ticks, 960 × 125 = 120000 frames. With the silent variant, a
// nonzero sample in what is played can come from a click alone.
struct PlaybackSession : Session {
  explicit PlaybackSession(bool silent = false) {
    LoadSound(Numbered(960, silent));
    Frames(1);
  }
};

TEST(CursorPlayback, SpacePlaysFromTheCursorToTheEndAndASecondSpaceStops) {
  PlaybackSession session;
  session.Editor().cursor = 384;
  session.Tap(key::Space);
  ASSERT_EQ(session.voice.played.size(), 1u);
  const auto& played = session.voice.played[0];
  ASSERT_EQ(played.bytes.size(), 2u * (120000 - 47875)) << "from tick 384's frame 47875 to the last frame";
  // 47875 % 1000 is 875, and 125 frames later 48000 % 1000 is 0, so the bytes begin on the exact
  // frame and stay in step.
  EXPECT_EQ(SampleOf(played.bytes, 0), 875);
  EXPECT_EQ(SampleOf(played.bytes, 125), 0) << "frame 48000";
  EXPECT_EQ(played.format.sampleRate, 12000);
  EXPECT_EQ(played.format.channels, 1);
  EXPECT_EQ(played.format.bitsPerSample, 16);
  EXPECT_TRUE(session.Editor().playing);
  EXPECT_TRUE(session.Editor().cursorPlayback.active);
  EXPECT_EQ(session.Editor().cursor, 384) << "the cursor stays";

  // Starting a playback may stop the voice as well, so the count is taken here and compared, not
  // held against a fixed number.
  const int stops = session.voice.stops;
  session.Tap(key::Space);
  EXPECT_EQ(session.voice.played.size(), 1u) << "the second Space plays nothing";
  EXPECT_GT(session.voice.stops, stops);
  EXPECT_FALSE(session.voice.playing);
  EXPECT_FALSE(session.Editor().cursorPlayback.active);

  session.Tap(key::Space);
  EXPECT_EQ(session.voice.played.size(), 2u) << "and a third starts again";
}

// The head's tick is the start frame plus the frames heard, turned back through the shift: (47875
// + 1000) / 125 = 391, and 1 more is 392. The division rounds down, so 124 heard frames still
// belong to tick 384.
TEST(CursorPlayback, ThePlayHeadFollowsWhatTheVoiceHasPlayed) {
  PlaybackSession session;
  session.Editor().cursor = 384;
  session.Tap(key::Space);
  struct Step {
    std::optional<std::int64_t> heard;
    std::optional<std::int64_t> tick;
  } steps[] = {
      {0, 384},              // frame 47875: the cursor's tick
      {124, 384},            // the last frame of it
      {125, 385},            // the next tick's first
      {1000, 392},           // frame 48875
      {std::nullopt, std::nullopt},  // a voice that cannot tell: no play-head
      {72000, 960},
  };
  // An unknown position hides the play-head without ending the playback: the step after it, 72000
  // frames in, shows tick 960 again.
  for (const Step& step : steps) {
    session.voice.heard = step.heard;
    session.Frames(1);
    EXPECT_EQ(PlayheadTick(session.Editor()), step.tick) << step.heard.value_or(-1);
  }
  // The next frame notices that the voice has stopped and clears the state; no key is involved.
  session.voice.playing = false;  // the sound has played to its end
  session.Frames(1);
  EXPECT_FALSE(session.Editor().cursorPlayback.active);
  EXPECT_EQ(PlayheadTick(session.Editor()), std::nullopt);
}

TEST(CursorPlayback, KMixesAClickOnEveryBeatWithTheAccentOnTheMeasure) {
  // The sound is silent, so a mixed sample equals the click's own value.
  PlaybackSession session(true);
  session.Tap(key::K);
  EXPECT_TRUE(session.Editor().metronome);
  EXPECT_TRUE(session.voice.played.empty()) << "K alone plays nothing";
  session.Tap(key::Space);  // the cursor at 0: tick 0's frame is -125, so the sound plays from frame 0
  ASSERT_EQ(session.voice.played.size(), 1u);
  const auto& bytes = session.voice.played[0].bytes;
  ASSERT_EQ(bytes.size(), 2u * 120000);
  // Beats every 48 ticks at frames (48k - 1) × 125; the measure's first beat (tick 192k) is accented.
  for (int beat = 1; beat * 48 < 960; ++beat) {
    // Beat 0 would fall on frame -125, so the loop starts at beat 1: (48 - 1) × 125 = 5875. With
    // four beats to the 192-tick measure, beats 4, 8, 12 and 16 take the accent.
    const std::int64_t frame = (48 * beat - 1) * 125;
    const bool accent = beat % 4 == 0;
    EXPECT_EQ(SampleOf(bytes, frame), ClickSample(accent, 0, 12000)) << "beat " << beat;
    // Beats lie 48 × 125 = 6000 frames apart, so the frame before a beat is offset 5999 of the
    // click before it. The two checks bracket the place where the new click starts.
    EXPECT_EQ(SampleOf(bytes, frame - 1), beat == 1 ? 0 : ClickSample(false, 5999, 12000)) << "beat " << beat;
  }
  EXPECT_EQ(SampleOf(bytes, 0), ClickSample(true, 0, 12000)) << "the first beat's click, though the shift puts it before the sound";
  EXPECT_EQ(SampleOf(bytes, 1000), 0) << "between the clicks the sound as it is";

  session.Tap(key::Space);
  session.Tap(key::K);
  EXPECT_FALSE(session.Editor().metronome);
  session.Tap(key::Space);
  ASSERT_EQ(session.voice.played.size(), 2u);
  // 5875 is beat 1's frame, where the first playback had a click.
  EXPECT_EQ(SampleOf(session.voice.played[1].bytes, 5875), 0) << "no clicks once K took them off";
}

TEST(CursorPlayback, TheClicksFollowTheCurrentBpmAndShift) {
  PlaybackSession session(true);
  session.Editor().layout.bpmWhole = 240;  // 62.5 frames a tick
  session.Editor().layout.shift = 8;       // two ticks later: tick t at (t + 2) × 62.5
  session.Tap(key::K);
  session.Tap(key::Space);
  ASSERT_EQ(session.voice.played.size(), 1u);
  // The playback starts at the cursor's frame, 125.
  const auto& bytes = session.voice.played[0].bytes;
  EXPECT_EQ(bytes.size(), 2u * (120000 - 125));
  // Subtracting 125 turns a frame of the sound into an offset in the played bytes. The ticks
  // tested are even, so 62.5 frames a tick still give whole frames: (48 + 2) × 62.5 = 3125.
  EXPECT_EQ(SampleOf(bytes, 125 - 125), ClickSample(true, 0, 12000)) << "tick 0 at frame 125";
  EXPECT_EQ(SampleOf(bytes, 3125 - 125), ClickSample(false, 0, 12000)) << "tick 48 at frame 3125";
  EXPECT_EQ(SampleOf(bytes, 12125 - 125), ClickSample(true, 0, 12000)) << "tick 192 at frame 12125";
}

TEST(CursorPlayback, KWhilePlayingGoesOnFromTheFrameHeard) {
  PlaybackSession session(true);
  session.Editor().cursor = 384;
  session.Tap(key::Space);
  // The voice counts from the start of what it was given, so 47875 + 3000 = 50875 is the sound's
  // frame at which the restart begins.
  session.voice.heard = 3000;
  session.Frames(1);
  session.Tap(key::K);
  ASSERT_EQ(session.voice.played.size(), 2u);
  const auto& again = session.voice.played[1].bytes;
  EXPECT_EQ(again.size(), 2u * (120000 - 47875 - 3000)) << "from frame 50875 on";
  // Tick 432 lies at (432 - 1) × 125 = 53875 and is beat 9, so its click is the plain one.
  EXPECT_EQ(SampleOf(again, 53875 - 50875), ClickSample(false, 0, 12000)) << "tick 432's beat at frame 53875";
  EXPECT_TRUE(session.Editor().cursorPlayback.active);
  EXPECT_EQ(session.Editor().cursorPlayback.startFrame, 50875);
}

TEST(CursorPlayback, EnterAndPKeepTheirMeaning) {
  PlaybackSession session;
  session.Editor().cursor = 384;
  session.Tap(key::Space);
  session.Tap(key::Enter);
  EXPECT_FALSE(session.voice.playing) << "Enter stops what plays";
  EXPECT_FALSE(session.Editor().cursorPlayback.active);
  EXPECT_EQ(session.voice.played.size(), 1u);

  // Space starts a second playback and P puts a third in its place. A slice preview is not a
  // cursor playback, so the state goes inactive and the next Space starts instead of stopping.
  session.Tap(key::Space);
  session.Tap(key::P);
  EXPECT_EQ(session.voice.played.size(), 3u) << "P plays the slice under the cursor";
  EXPECT_FALSE(session.Editor().cursorPlayback.active);
  EXPECT_EQ(PlayheadTick(session.Editor()), std::nullopt);
  session.Tap(key::Space);
  EXPECT_EQ(session.voice.played.size(), 4u) << "Space over a slice preview plays from the cursor";
  EXPECT_TRUE(session.Editor().cursorPlayback.active);
}

TEST(CursorPlayback, WithoutASoundSpaceAndKPlayNothing) {
  Session session;
  session.Tap(key::Space);
  session.Tap(key::K);
  EXPECT_TRUE(session.voice.played.empty());
  // K's switch does not depend on a loaded sound; the playing does.
  EXPECT_TRUE(session.Editor().metronome);
}

}  // namespace

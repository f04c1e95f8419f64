/*
 * Plays PCM through SDL's disk driver, which writes the device's output to a file, and looks for
 * the clip or its clicks in that file. A driver name SDL does not know covers the fallback: a
 * silent device that still keeps time. The environment is set before a voice is made, and tests
 * that read the file do so after the voice's scope has closed.
 */
#include "platform/sdl/sdl_audio_voice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "editor/cursor_playback.h"
#include "slicing/metronome_clicks.h"
#include "support/test_files.h"

namespace {

// Interleaved little-endian 16-bit samples from 100 to 20099, so none is zero and the clip cannot
// be mistaken for silence. With step 37, sample 541 is 20017 % 20000 + 100 = 117.
std::vector<std::uint8_t> Ramp(std::size_t frames, int channels, int step = 37) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < frames * channels; ++i) {
    const auto value = static_cast<std::int16_t>((i * step) % 20000 + 100);
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return bytes;
}

// Polls like the frame loop does, up to a time-out; returns the time it took.
template <class Condition>
std::chrono::milliseconds WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  // The loop also ends on the time-out, so callers check the condition again afterwards.
  const auto start = std::chrono::steady_clock::now();
  while (!condition() && std::chrono::steady_clock::now() - start < timeout) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace

class DiskAudio : public testing::Test {
 protected:
  void SetUp() override {
    file_ = FreshTestFolder() / "disk_audio.raw";
    // SDL looks these up when audio is opened, so they must be in place before a voice plays. They
    // outlive the test; the tests outside this fixture set the driver they need.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove(file_); }
  std::filesystem::path file_;
};

TEST_F(DiskAudio, PlaysTheBytesOnceAtTheClipsFormatUntilTheLastIsHeard) {
  const std::vector<std::uint8_t> clip = Ramp(4410, 2);  // 100 ms
  {
    SdlAudioVoice voice;
    EXPECT_FALSE(voice.IsPlaying());
    ASSERT_TRUE(voice.Play(clip, {44100, 2, 16}));
    EXPECT_TRUE(voice.IsPlaying());
    const auto took = WaitUntil([&] { return !voice.IsPlaying(); }, std::chrono::seconds(5));
    EXPECT_FALSE(voice.IsPlaying());
    // The clip lasts 4410 / 44100 s = 100 ms. The bound shows that playing lasts about as long as
    // the sound and does not end once the bytes are handed over; 10 ms are left as slack.
    EXPECT_GE(took.count(), 90);
  }
  // The driver's file is complete once the device is closed.
  const std::vector<std::uint8_t> written = ReadFileBytes(file_);
  // A search, not a comparison of the whole, because the file may also hold silence around the
  // clip.
  EXPECT_NE(std::search(written.begin(), written.end(), clip.begin(), clip.end()), written.end());
}

TEST_F(DiskAudio, StopEndsPlayingAndANewPlayStartsFromTheBeginning) {
  // The step of 53 differs from the 37 of the stopped clip, so a match can only come from the
  // second one.
  const std::vector<std::uint8_t> second = Ramp(2205, 1, 53);
  {
    SdlAudioVoice voice;
    ASSERT_TRUE(voice.Play(Ramp(44100, 1), {22050, 1, 16}));  // 2 s
    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    voice.Stop();  // harmless when idle
    ASSERT_TRUE(voice.Play(second, {22050, 1, 16}));
    WaitUntil([&] { return !voice.IsPlaying(); }, std::chrono::seconds(5));
    EXPECT_FALSE(voice.IsPlaying());
  }
  const std::vector<std::uint8_t> written = ReadFileBytes(file_);
  EXPECT_NE(std::search(written.begin(), written.end(), second.begin(), second.end()), written.end());
}

TEST_F(DiskAudio, RefusesWhatNoDeviceCanPlay) {
  SdlAudioVoice voice;
  // Each call breaks one part of a valid request: no bytes, rate 0, 24-bit samples, no channels.
  // None of them may leave the voice playing.
  EXPECT_FALSE(voice.Play({}, {44100, 2, 16}));
  EXPECT_FALSE(voice.Play(Ramp(10, 1), {0, 1, 16}));
  EXPECT_FALSE(voice.Play(Ramp(10, 1), {44100, 1, 24}));
  EXPECT_FALSE(voice.Play(Ramp(10, 1), {44100, 0, 16}));
  EXPECT_FALSE(voice.IsPlaying());
}

TEST(NoSoundDevice, FallsBackToSilenceWithoutFailing) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioVoice voice;
  // Play still reports success, and the 10 ms clip has to run out by itself, or the editor would
  // wait for its end forever.
  EXPECT_TRUE(voice.Play(Ramp(441, 1), {44100, 1, 16}));
  WaitUntil([&] { return !voice.IsPlaying(); }, std::chrono::seconds(5));
  EXPECT_FALSE(voice.IsPlaying());
}

namespace {

// Where each click begins in 16-bit mono PCM of silence and clicks: a
// non-zero sample after at least `gap` zero ones.
std::vector<std::size_t> ClickOnsets(const std::vector<std::uint8_t>& bytes, std::size_t gap) {
  std::vector<std::size_t> onsets;
  // Starting with a full gap lets a click at the very first sample count as an onset.
  std::size_t zeros = gap;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The cast restores the sign: bytes FF FF join to 65535 and become -1.
    const auto value = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
    if (value != 0 && zeros >= gap) onsets.push_back(i / 2);
    // A click may pass through zero itself; runs of zeros shorter than `gap` do not start a new
    // onset.
    zeros = value == 0 ? zeros + 1 : 0;
  }
  return onsets;
}

int SampleAtFrame(const std::vector<std::uint8_t>& bytes, std::size_t frame) {
  return static_cast<std::int16_t>(bytes[2 * frame] | bytes[2 * frame + 1] << 8);
}

}  // namespace

TEST_F(DiskAudio, TheMetronomesClicksReachTheDeviceOnTheBeats) {
  // 1.5 s of silence at 12 kHz, 120.00 BPM, shift 0: a beat every 6000 frames, the measure's first accented.
  const SoundClip silence = MakeEmptySound(12000, 18000, 16, 1);
  const std::vector<std::uint8_t> pcm = PlaybackPcm(silence, 0, {12000, 0, 12000}, true);
  {
    SdlAudioVoice voice;
    ASSERT_TRUE(voice.Play(pcm, {12000, 1, 16}));
    WaitUntil([&] { return !voice.IsPlaying(); }, std::chrono::seconds(10));
  }
  const std::vector<std::uint8_t> written = ReadFileBytes(file_);
  // The gap of 1000 frames is well below the 6000 between beats. Onsets are compared by their
  // distance, since silence ahead of the clip in the file would move them all alike.
  const std::vector<std::size_t> onsets = ClickOnsets(written, 1000);
  ASSERT_EQ(onsets.size(), 3u) << "beats at frames 0, 6000 and 12000";
  EXPECT_EQ(onsets[1] - onsets[0], 6000u);
  EXPECT_EQ(onsets[2] - onsets[1], 6000u);
  EXPECT_EQ(SampleAtFrame(written, onsets[0]), ClickSample(true, 0, 12000)) << "the measure's accent";
  EXPECT_EQ(SampleAtFrame(written, onsets[1]), ClickSample(false, 0, 12000));
  // A sample 100 frames in shows that the click's course arrives too, not just its start.
  EXPECT_EQ(SampleAtFrame(written, onsets[1] + 100), ClickSample(false, 100, 12000));
}

TEST_F(DiskAudio, ThePlayedPositionMovesWithTheDeviceAndStaysBehindIt) {
  const std::vector<std::uint8_t> clip = Ramp(24000, 1);  // 2 s at 12 kHz
  SdlAudioVoice voice;
  EXPECT_EQ(voice.PlayedFrames(), std::nullopt) << "nothing plays";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(voice.Play(clip, {12000, 1, 16}));
  std::int64_t last = 0;
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::optional<std::int64_t> played = voice.PlayedFrames();
    ASSERT_TRUE(played);
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(*played, last) << "never backwards";
    // One millisecond is 12 frames here. The extra 12 make up for the cut to whole milliseconds:
    // after 50.9 ms the count is 50, which allows 612 frames where 610 may have played. The
    // position is read before the clock, so the time is never too short for it.
    EXPECT_LE(*played, elapsedMs * 12 + 12) << "never ahead of the time played";
    last = *played;
  }
  EXPECT_GT(last, 0) << "it moved within half a second";
  voice.Stop();
  EXPECT_EQ(voice.PlayedFrames(), std::nullopt);
}

TEST(NoSoundDevice, ThePlayedPositionFollowsTheClockOnTheSilentDevice) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioVoice voice;
  ASSERT_TRUE(voice.Play(Ramp(24000, 1), {12000, 1, 16}));  // 2 s
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const std::optional<std::int64_t> played = voice.PlayedFrames();
  ASSERT_TRUE(played);
  EXPECT_GT(*played, 0);
  // About 4800 frames fit into 400 ms; the loose upper bound is the clip's length.
  EXPECT_LE(*played, 24000);
}

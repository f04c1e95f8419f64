#include "platform/sdl/sdl_audio_voice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/test_files.h"

namespace {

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
    EXPECT_GE(took.count(), 90);
  }
  // The driver's file is complete once the device is closed.
  const std::vector<std::uint8_t> written = ReadFileBytes(file_);
  EXPECT_NE(std::search(written.begin(), written.end(), clip.begin(), clip.end()), written.end());
}

TEST_F(DiskAudio, StopEndsPlayingAndANewPlayStartsFromTheBeginning) {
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
  EXPECT_FALSE(voice.Play({}, {44100, 2, 16}));
  EXPECT_FALSE(voice.Play(Ramp(10, 1), {0, 1, 16}));
  EXPECT_FALSE(voice.Play(Ramp(10, 1), {44100, 1, 24}));
  EXPECT_FALSE(voice.Play(Ramp(10, 1), {44100, 0, 16}));
  EXPECT_FALSE(voice.IsPlaying());
}

TEST(NoSoundDevice, FallsBackToSilenceWithoutFailing) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioVoice voice;
  EXPECT_TRUE(voice.Play(Ramp(441, 1), {44100, 1, 16}));
  WaitUntil([&] { return !voice.IsPlaying(); }, std::chrono::seconds(5));
  EXPECT_FALSE(voice.IsPlaying());
}

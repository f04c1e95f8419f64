#include "editor/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/save_file.h"
#include "sound/wav_writer.h"
#include "support/marked_ticks.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string RestoreQuestion = "前回、保存しないまま終了した配置があります。\n復元しますか？";

struct Place {
  fs::path folder = FreshTestFolder();
  fs::path sound = folder / "loop.wav";
  fs::path cache = folder / "cache";
  Place() { EXPECT_TRUE(WriteWav(SoundLastingTicks(4 * TicksPerMeasure), sound.string()).Ok()); }
};

// An editor session over the place's cache folder, with the sound dropped.
struct RecoverySession : Session {
  explicit RecoverySession(const Place& place) : place_(place) {
    Services().recoveryFolder = place.cache.string();
    Frames(1);
  }
  void Open() {
    Drop({place_.sound.string()});
    Frames(2);
  }
  const Place& place_;
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& shown : dialogs.shown) texts.push_back(shown.text);
    return texts;
  }
};

}  // namespace

TEST(RecoveryCopy, AnUnsavedLayoutIsOfferedOnTheNextOpening) {
  for (bool restore : {true, false}) {
    SCOPED_TRACE(restore);
    Place place;
    std::vector<std::uint8_t> edited;
    {
      RecoverySession first(place);
      first.Open();
      first.Tap(key::Up);
      first.Tap(key::Z);
      first.Tap(key::Digit2);
      edited = SaveFileBytes(first.Editor().layout);
      EXPECT_TRUE(WriteRecoveryCopy(first.Editor(), place.cache.string()).Written());
    }
    const std::string copy = RecoveryFileName(place.cache.string(), place.sound.string());
    ASSERT_TRUE(fs::exists(copy));
    RecoverySession second(place);
    second.Answer(restore);
    second.Open();
    EXPECT_EQ(second.Texts(), std::vector<std::string>{RestoreQuestion});
    EXPECT_EQ(SaveFileBytes(second.Editor().layout) == edited, restore);
    EXPECT_FALSE(fs::exists(copy));
    // Restored or not, nothing differs from what it was opened with now.
    EXPECT_FALSE(WriteRecoveryCopy(second.Editor(), place.cache.string()).Written());
  }
}

TEST(RecoveryCopy, NoCopyWhenTheLayoutIsAsOpenedSavedOrLoaded) {
  Place place;
  {
    RecoverySession untouched(place);
    untouched.Open();
    EXPECT_FALSE(WriteRecoveryCopy(untouched.Editor(), place.cache.string()).Written());
  }
  {
    RecoverySession saved(place);
    saved.Open();
    saved.Tap(key::Digit2);
    saved.Answer(true);
    saved.Tap(key::T);
    ASSERT_TRUE(fs::exists(place.folder / "loop.mvl"));
    EXPECT_FALSE(WriteRecoveryCopy(saved.Editor(), place.cache.string()).Written());
    saved.Tap(key::Digit2);
    EXPECT_TRUE(WriteRecoveryCopy(saved.Editor(), place.cache.string()).Written());
  }
  RecoverySession loaded(place);
  loaded.Answer(false);  // the copy is not wanted
  loaded.Open();
  EXPECT_EQ(loaded.Texts(), std::vector<std::string>{RestoreQuestion});
  loaded.Answer(true);
  loaded.Tap(key::Y);
  EXPECT_FALSE(WriteRecoveryCopy(loaded.Editor(), place.cache.string()).Written());
  // Without a folder nothing is kept.
  loaded.Tap(key::Digit1);
  EXPECT_FALSE(WriteRecoveryCopy(loaded.Editor(), "").Written());
}

TEST(RecoveryCopy, AFileThatIsNotACopyOfThisPathIsIgnored) {
  Place place;
  fs::create_directories(place.cache);
  const std::string copy = RecoveryFileName(place.cache.string(), place.sound.string());
  std::vector<std::uint8_t> bytes = SaveFileBytes(SliceLayout{});
  const std::string other = "/elsewhere/loop.wav";
  bytes.insert(bytes.end(), other.begin(), other.end());
  WriteFileBytes(copy, bytes);
  RecoverySession session(place);
  session.Open();
  EXPECT_TRUE(session.Texts().empty());
}

TEST(RecoveryCopy, ClosingTheWindowKeepsTheCopy) {
  Place place;
  Session session;
  session.Services().recoveryFolder = place.cache.string();
  session.events.dropsPerPump = {{place.sound.string()}};
  session.Press(key::Digit2);  // BPM up, held throughout
  session.events.quitAtPump = 6;
  RunEditor(session.platform);
  const std::string copy = RecoveryFileName(place.cache.string(), place.sound.string());
  const std::vector<std::uint8_t> bytes = ReadFileBytes(copy);
  ASSERT_EQ(bytes.size(), SaveFileSize + place.sound.string().size());
  EXPECT_GT(bytes[1], 120);  // the BPM's whole part moved on
}

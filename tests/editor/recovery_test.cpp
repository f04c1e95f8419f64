#include "editor/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/save_file.h"
#include "fixtures/save_file_fixtures.h"
#include "sound/wav_writer.h"
#include "support/marked_ticks.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The question names the sound as it was opened.
std::string RestoreQuestion(const Session& session) {
  return "前回、保存しないまま終了した配置があります。\n復元しますか？\n" + session.Editor().sound->path;
}
// What the editor writes after the key: the session it was left with.
const std::size_t SessionSize = SessionBytes({}).size();

struct Place {
  // Must stay the first member: the paths below are built from it, and members are initialised in
  // the order they are declared.
  fs::path folder = FreshTestFolder();
  fs::path sound = folder / "loop.wav";
  fs::path cache = folder / "cache";
  Place() { EXPECT_TRUE(WriteWav(SoundLastingTicks(4 * TicksPerMeasure), sound.string()).Ok()); }
};

// An editor session over the place's cache folder, with the sound dropped.
struct RecoverySession : Session {
  explicit RecoverySession(const Place& place) : place_(place) {
    // Set before the sound is dropped, because the copy is looked for during opening.
    Services().recoveryFolder = place.cache.string();
    Frames(1);
  }
  void Open() {
    Drop({place_.sound.string()});
    Frames(2);
  }
  // Only a reference, so the Place has to outlive the session.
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
    EXPECT_EQ(second.Texts(), std::vector<std::string>{RestoreQuestion(second)});
    EXPECT_EQ(SaveFileBytes(second.Editor().layout) == edited, restore);
    EXPECT_FALSE(fs::exists(copy));
    // The copy is gone, so a restored layout is still unsaved: the end keeps
    // it again (an Esc right after restoring must not lose it).
    EXPECT_EQ(WriteRecoveryCopy(second.Editor(), place.cache.string()).Written(), restore);
  }
}

// The question names the sound on one line, control characters spelled out.
TEST(RecoveryCopy, TheQuestionSpellsOutControlCharactersInThePath) {
#ifndef _WIN32
  Place place;
  const fs::path sound = place.folder / "a\nb.wav";
  fs::copy_file(place.sound, sound);
  {
    RecoverySession first(place);
    first.Drop({sound.string()});
    first.Frames(2);
    first.Tap(key::Digit2);
    ASSERT_TRUE(WriteRecoveryCopy(first.Editor(), place.cache.string()).Written());
  }
  RecoverySession second(place);
  second.Answer(false);
  second.Drop({sound.string()});
  second.Frames(2);
  EXPECT_EQ(second.Texts(), std::vector<std::string>{"前回、保存しないまま終了した配置があります。\n復元しますか？\n" +
                                                     place.folder.string() + "/a\\nb.wav"});
#endif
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
  EXPECT_EQ(loaded.Texts(), std::vector<std::string>{RestoreQuestion(loaded)});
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
  // The same file name in another folder. The file lies where this sound's copy would be, so only
  // the path at its end shows that it belongs elsewhere.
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
  ASSERT_EQ(bytes.size(), SaveFileSize + RecoveryKey(place.sound.string()).size() + SessionSize);
  EXPECT_GT(bytes[1], 120);  // the BPM's whole part moved on
}

namespace {

std::vector<std::uint8_t> CopyBytes(std::vector<std::uint8_t> layout, const std::string& key) {
  layout.insert(layout.end(), key.begin(), key.end());
  return layout;
}

}  // namespace

// Opening another sound is an end for the old one: its unsaved layout is kept
// as Esc would keep it, and offered when it is opened again. The same sound
// opened again is no other sound: nothing is written or offered, and its
// layout stays unsaved.
TEST(RecoveryCopy, OpeningAnotherSoundFirstKeepsTheOldOnesCopy) {
  for (const bool unsaved : {true, false}) {
    for (const bool another : {true, false}) {
      SCOPED_TRACE(std::string(unsaved ? "unsaved" : "as opened") + (another ? ", another sound" : ", the same"));
      Place place;
      const fs::path other = place.folder / "other.wav";
      ASSERT_TRUE(WriteWav(SoundLastingTicks(2 * TicksPerMeasure), other.string()).Ok());
      RecoverySession session(place);
      session.Open();
      if (unsaved) {
        session.Tap(key::Up);
        session.Tap(key::Z);
      }
      const SliceLayout left = session.Editor().layout;
      session.Drop({another ? other.string() : (place.folder / "." / "loop.wav").string()});
      session.Frames(2);
      const std::string copy = RecoveryFileName(place.cache.string(), place.sound.string());
      EXPECT_EQ(fs::exists(copy), unsaved && another);
      if (unsaved && another) {
        std::vector<std::uint8_t> expected = CopyBytes(SaveFileBytes(left), RecoveryKey(place.sound.string()));
        const std::vector<std::uint8_t> settings = SessionBytes(SessionOf(session.Editor()));
        expected.insert(expected.end(), settings.begin(), settings.end());
        EXPECT_EQ(ReadFileBytes(copy), expected);
      }
      EXPECT_TRUE(session.Texts().empty()) << "nothing offered";
      session.End();
      EXPECT_EQ(fs::exists(RecoveryFileName(place.cache.string(), other.string())), false)
          << "the new sound's layout is as it was opened with";
      EXPECT_EQ(fs::exists(copy), unsaved) << "the same sound's unsaved layout is kept at the end";
      EXPECT_TRUE(session.warnings.empty());

      RecoverySession again(place);
      again.Answer(true);
      again.Open();
      EXPECT_EQ(again.Texts(), unsaved ? std::vector<std::string>{RestoreQuestion(again)} : std::vector<std::string>{});
      EXPECT_EQ(again.Editor().layout, left);
    }
  }
}

// Every spelling of one file's path names one copy.
TEST(RecoveryCopy, OneSoundUnderEverySpellingOfItsPathHasOneCopy) {
  Place place;
  fs::create_directories(place.folder / "sub");
  std::vector<fs::path> spellings = {place.folder / "." / "loop.wav", place.folder / "sub" / ".." / "loop.wav"};
#ifndef _WIN32
  fs::create_symlink(place.sound, place.folder / "link.wav");
  spellings.push_back(place.folder / "link.wav");
  spellings.push_back(fs::relative(place.sound));
#endif
  const std::string plain = RecoveryFileName(place.cache.string(), place.sound.string());
  for (const fs::path& spelling : spellings) {
    SCOPED_TRACE(spelling.string());
    EXPECT_EQ(RecoveryFileName(place.cache.string(), spelling.string()), plain);
    {
      RecoverySession first(place);
      first.Drop({spelling.string()});
      first.Frames(2);
      first.Tap(key::Digit2);
      first.End();
    }
    RecoverySession second(place);
    second.Answer(true);
    second.Open();
    EXPECT_EQ(second.Texts(), std::vector<std::string>{RestoreQuestion(second)});
    EXPECT_EQ(second.Editor().layout.bpmWhole, 121);
    EXPECT_FALSE(fs::exists(plain));
  }
}

// A file where a copy goes that is no copy of this sound is of no use to
// anyone: it goes, with a line on the terminal, and nothing is asked.
TEST(RecoveryCopy, AFileInPlaceOfACopyThatIsOfNoUseIsRemoved) {
  Place place;
  const std::string key = RecoveryKey(place.sound.string());
  const std::vector<std::uint8_t> layout = SaveFileBytes(SliceLayout{});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool fifo = false;
    bool dangling = false;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"a few bytes", {1, 2, 3}},
      {"one byte short of a layout", std::vector<std::uint8_t>(SaveFileSize - 1, 0)},
      {"a layout without the path", layout},
      {"the path one byte longer", CopyBytes(layout, key + "x")},
      {"the path one byte short", CopyBytes(layout, key.substr(0, key.size() - 1))},
  };
  if (kSystemHasFifos) {
    cases.push_back({"a FIFO", {}, true});
    cases.push_back({"a link to nothing", {}, false, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(place.cache);
    const std::string copy = RecoveryFileName(place.cache.string(), place.sound.string());
    if (c.fifo) {
      ASSERT_TRUE(MakeFifo(copy));
    } else if (c.dangling) {
      fs::create_symlink(place.folder / "nothing.mvl", copy);
    } else {
      WriteFileBytes(copy, c.bytes);
    }
    RecoverySession session(place);
    session.Open();
    EXPECT_TRUE(session.Texts().empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy)));
    ASSERT_EQ(session.warnings.size(), 1u);
    EXPECT_EQ(session.warnings[0].rfind("removed the recovery copy " + copy + ": ", 0), 0u) << session.warnings[0];
  }
}

// A copy is only ever written by the editor, so values its keys never reach
// mean damage: they are brought back into the keys' ranges, and the restored
// layout, saved nowhere, is kept again at the end.
TEST(RecoveryCopy, ValuesOutsideTheKeysRangesAreBroughtBack) {
  const struct {
    int bpmWhole, bpmHundredths, tailMs, shift;
    SliceLayout expected;
  } cases[] = {
      {0, 0, 40, -4, {30, 0, 40, -4, {}}},
      {29, 99, 40, -4, {30, 99, 40, -4, {}}},
      {65535, 255, 65535, 65535 - 256, {65535, 99, 1000, 48, {}}},
      {120, 50, 0, -256, {120, 50, 0, -48, {}}},
      {300, 0, 1000, 48, {300, 0, 1000, 48, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpmWhole << " " << c.bpmHundredths << " " << c.tailMs << " " << c.shift);
    Place place;
    fs::create_directories(place.cache);
    const std::string copy = RecoveryFileName(place.cache.string(), place.sound.string());
    WriteFileBytes(copy, CopyBytes(LayoutFileBytes(c.bpmWhole, c.bpmHundredths, c.tailMs, c.shift, {96}),
                                   RecoveryKey(place.sound.string())));
    RecoverySession session(place);
    session.Answer(true);
    session.Open();
    ASSERT_EQ(session.Texts(), std::vector<std::string>{RestoreQuestion(session)});
    SliceLayout expected = c.expected;
    expected.markers[0] = 1;
    expected.markers[96] = 1;
    EXPECT_EQ(session.Editor().layout, expected);
    session.Frames(2);
    EXPECT_TRUE(WriteRecoveryCopy(session.Editor(), place.cache.string()).Written());
  }
}

// A folder where no copy can be written (here a file stands where it would
// be made) is said at the start, in a notice and on the terminal; a copy not
// kept on opening another sound is said both ways too, and at the end, with
// no window left, on the terminal.
TEST(RecoveryCopy, AFolderWhereNoCopyCanBeWrittenIsSaid) {
  Place place;
  WriteFileBytes(place.folder / "not a folder", {1});
  const std::string folder = (place.folder / "not a folder" / "recovery").string();
  const fs::path other = place.folder / "other.wav";
  ASSERT_TRUE(WriteWav(SoundLastingTicks(2 * TicksPerMeasure), other.string()).Ok());

  const std::string loopCopy = RecoveryFileName(folder, place.sound.string());
  {
    Session session;
    session.Services().recoveryFolder = folder;
    session.events.dropsPerPump = {{place.sound.string()}};
    session.Press(key::Digit2);  // BPM up, held throughout: the layout is never as opened
    session.events.quitAtPump = 6;
    RunEditor(session.platform);
    ASSERT_EQ(session.dialogs.shown.size(), 1u);
    EXPECT_EQ(session.dialogs.shown[0].text.rfind("復元用のフォルダに書き込めません。\n", 0), 0u);
    EXPECT_NE(session.dialogs.shown[0].text.find("\n" + folder + "\n理由："), std::string::npos);
    ASSERT_EQ(session.warnings.size(), 2u);
    EXPECT_EQ(session.warnings[0].rfind("cannot write recovery copies in " + folder + ": ", 0), 0u);
    EXPECT_EQ(session.warnings[1].rfind("the unsaved layout of " + place.sound.string() + " was not kept: " + loopCopy,
                                        0),
              0u);
  }
  Session session;
  session.Services().recoveryFolder = folder;
  session.Drop({place.sound.string()});
  session.Frames(2);
  session.Tap(key::Digit2);
  session.Drop({other.string()});
  session.Frames(2);
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text.rfind("保存していない配置の復元用コピーを書けませんでした。\n" + loopCopy + "\n理由：", 0),
            0u);
  ASSERT_EQ(session.warnings.size(), 1u);
  EXPECT_EQ(session.warnings[0].rfind("the unsaved layout of " + place.sound.string() + " was not kept: " + loopCopy, 0),
            0u);
  ASSERT_NE(session.Editor().sound, nullptr);
  EXPECT_EQ(session.Editor().sound->path, other.string()) << "the other sound opens all the same";

  // A folder that takes copies is not mentioned.
  Session fine;
  fine.Services().recoveryFolder = place.cache.string();
  EXPECT_TRUE(CheckRecoveryFolder(fine.Services()).Ok());
  EXPECT_TRUE(fine.dialogs.shown.empty());
  EXPECT_TRUE(fine.warnings.empty());
  EXPECT_TRUE(fs::is_directory(place.cache));
  EXPECT_TRUE(fs::is_empty(place.cache)) << "the test write leaves nothing behind";
}

// Esc by habit loses nothing: the copy brings back the settings and the view
// with the layout; a copy of an older version (no session after the path)
// restores its layout and leaves the settings as they are.
TEST(RecoveryCopy, RestoringBringsBackTheWholeSession) {
  for (const bool withSession : {true, false}) {
    SCOPED_TRACE(withSession ? "with its session" : "an older copy");
    Place place;
    SessionSettings left;
    {
      RecoverySession first(place);
      first.Open();
      first.Tap(key::Up);
      first.Tap(key::Z);
      for (int code : {key::W, key::E, key::Digit0, key::Digit9, key::K, key::O, key::S}) first.Tap(code);
      left = SessionOf(first.Editor());
      ASSERT_NE(left, SessionSettings{});
      EXPECT_TRUE(WriteRecoveryCopy(first.Editor(), place.cache.string()).Written());
    }
    const std::string copy = RecoveryFileName(place.cache.string(), place.sound.string());
    if (!withSession) {
      std::vector<std::uint8_t> bytes = ReadFileBytes(copy);
      bytes.resize(bytes.size() - SessionSize);
      WriteFileBytes(copy, bytes);
    }
    RecoverySession second(place);
    second.Answer(true);
    second.Open();
    EXPECT_EQ(second.Texts().size(), 1u);
    EXPECT_EQ(second.Editor().layout.markers[12], 1);
    EXPECT_EQ(SessionOf(second.Editor()) == left, withSession);
    if (!withSession) {
      EXPECT_EQ(SessionOf(second.Editor()), SessionSettings{});
    }
  }
}

TEST(RecoveryCopy, ASessionOutOfItsRangesIsNoSession) {
  const SessionSettings fine{12, 48, -30, true, true, false, OutputFormat::Ogg, 3};
  ASSERT_EQ(ParseSessionBytes(SessionBytes(fine)), fine);
  const struct {
    const char* what;
    SessionSettings session;
  } cases[] = {
      {"start number 0", {0, 48, -30, true, true, false, OutputFormat::Ogg, 3}},
      {"start number past ZZ", {1296, 48, -30, true, true, false, OutputFormat::Ogg, 3}},
      {"a grid off the ring", {12, 7, -30, true, true, false, OutputFormat::Ogg, 3}},
      {"a silence cut between steps", {12, 48, -31, true, true, false, OutputFormat::Ogg, 3}},
      {"a silence cut above -24", {12, 48, -18, true, true, false, OutputFormat::Ogg, 3}},
      {"a fifth output format", {12, 48, -30, true, true, false, static_cast<OutputFormat>(4), 3}},
      {"a sensitivity past the list",
       {12, 48, -30, true, true, false, OutputFormat::Ogg, static_cast<std::int32_t>(Proposals::Sensitivities.size())}},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseSessionBytes(SessionBytes(c.session))) << c.what;
  std::vector<std::uint8_t> flag = SessionBytes(fine);
  flag[5 + 4 * 3] = 2;  // FF numbering neither on nor off
  EXPECT_FALSE(ParseSessionBytes(flag));
  std::vector<std::uint8_t> shortened = SessionBytes(fine);
  shortened.pop_back();
  EXPECT_FALSE(ParseSessionBytes(shortened));
}

// The question comes once the new sound's own screen has been shown: its
// path is on the top line of the picture the box is drawn over.
TEST(RecoveryCopy, TheQuestionComesOverTheSoundsOwnScreen) {
  Place place;
  {
    RecoverySession first(place);
    first.Open();
    first.Tap(key::Up);
    first.Tap(key::Z);
    EXPECT_TRUE(WriteRecoveryCopy(first.Editor(), place.cache.string()).Written());
  }
  RecoverySession second(place);
  const int presentedBefore = second.presenter.presented;
  int presentedWhenAsked = -1;
  second.dialogs.onShow = [&] { presentedWhenAsked = second.presenter.presented; };
  second.Drop({place.sound.string()});
  second.Frames(1);
  ASSERT_EQ(second.Texts().size(), 1u);
  EXPECT_GT(presentedWhenAsked, presentedBefore) << "the sound's screen was shown before the question";
}

// Esc with stems open, or a sound opened alone in their place, keeps a copy
// of every stem whose layout is unsaved, the one on screen and those
// shelved alike, each offered when that sound is opened again.
TEST(RecoveryCopy, EveryEditedStemKeepsItsCopyAtTheEnd) {
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Esc" : "another sound opened alone");
    Place place;
    const fs::path bass = place.folder / "bass.wav", keys = place.folder / "keys.wav";
    for (const fs::path& stem : {bass, keys})
      ASSERT_TRUE(WriteWav(SoundLastingTicks(2 * TicksPerMeasure), stem.string()).Ok());
    RecoverySession session(place);
    session.Drop({place.sound.string(), bass.string(), keys.string()});
    session.Frames(2);
    ASSERT_EQ(session.Editor().stems.Count(), 3);
    session.Tap(key::Up);  // a marker on the first stem
    session.Tap(key::Z);
    const SliceLayout first = session.Editor().layout;
    session.Tap(key::PageDown);
    session.Tap(key::Up);  // and two beats on on the bass
    session.Tap(key::Up);
    session.Tap(key::Z);
    const SliceLayout second = session.Editor().layout;
    session.Tap(key::PageDown);  // keys: left as opened
    session.Tap(key::PageUp);  // the edited bass is on screen at the end
    if (byEscape) {
      session.Tap(key::Escape);
      ASSERT_TRUE(session.Ended());
      session.End();
    } else {
      const fs::path other = place.folder / "other.wav";
      ASSERT_TRUE(WriteWav(SoundLastingTicks(TicksPerMeasure), other.string()).Ok());
      session.Answer(false);  // not as a stem
      session.Drop({other.string()});
      session.Frames(2);
      ASSERT_FALSE(session.Editor().stems.Open());
    }
    EXPECT_TRUE(session.warnings.empty());
    EXPECT_FALSE(fs::exists(RecoveryFileName(place.cache.string(), keys.string()))) << "keys has nothing unsaved";

    const struct {
      fs::path sound;
      SliceLayout left;
    } stems[] = {{place.sound, first}, {bass, second}};
    for (const auto& stem : stems) {
      ASSERT_TRUE(fs::exists(RecoveryFileName(place.cache.string(), stem.sound.string()))) << stem.sound;
      RecoverySession again(place);
      again.Answer(true);
      again.Drop({stem.sound.string()});
      again.Frames(2);
      EXPECT_EQ(again.Texts(), std::vector<std::string>{RestoreQuestion(again)}) << stem.sound;
      EXPECT_EQ(again.Editor().layout, stem.left) << stem.sound;
    }
  }
}

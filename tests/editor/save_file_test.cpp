/*
 * Pins down the .mvl save file: its name, its bytes, and the dialogs and editor state around
 * saving and loading it. SaveFileName, SaveFileBytes and ParseSaveFile are checked against tables
 * of values, while SaveLayout and LoadLayout run on a SavingSession with a fresh folder. Answers
 * are queued with Answer before the call that asks, and dialogs.shown is read afterwards. The
 * savedDataExists flag links the steps: probing or saving sets it, and loading goes by it rather
 * than by the disk. The last tests take the same path through keys T and Y.
 */
#include "editor/save_file.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <filesystem>
#include <set>
#include <string>

#include "support/session.h"
#include "support/test_files.h"

namespace {

// The tests compare these with the whole recorded dialog text, so a change of wording or of a line
// break in the program has to be made here as well.
const std::string kSaveQuestion = "保存しますか？";
const std::string kOverwriteQuestion = "既に保存されたデータが有ります。\n上書きしますか？";
const std::string kLoadQuestion = "読み込みますか？\n（切断位置データの内容は破棄されます）";

std::vector<std::uint8_t> DefaultLayoutBytes() {
  std::vector<std::uint8_t> bytes(SaveFileSize, 0);
  // Two bytes of whole BPM (0x0078 = 120), one of hundredths, two of tail (0x0028 = 40 ms), two of
  // shift plus 256 (0x00FC = 252, so -4), then one byte per marker. The closing 0x01 is marker 0,
  // which tests must set in the layout themselves to match these bytes.
  const std::uint8_t head[] = {0x00, 0x78, 0x00, 0x00, 0x28, 0x00, 0xFC, 0x01};
  std::copy(std::begin(head), std::end(head), bytes.begin());
  return bytes;
}

// A set, because directory_iterator gives entries in no specified order.
std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A session with a sound "loop.wav" in a fresh folder; the save file is "loop.mvl" beside it.
struct SavingSession : Session {
  // Must stay declared before saveFile, whose initializer reads it: members are initialized in the
  // order of their declaration.
  std::filesystem::path folder = FreshTestFolder();
  std::filesystem::path saveFile = folder / "loop.mvl";
  SavingSession() {
    SoundClip clip = SoundLastingTicks(960);
    // Only the path of the sound matters here. No loop.wav is written, so the folder starts empty
    // and a successful save must leave loop.mvl alone in it.
    clip.path = (folder / "loop.wav").string();
    LoadSound(std::move(clip));
    // Makes the layout serialize to exactly DefaultLayoutBytes, whose eighth byte is this marker.
    Editor().layout.markers[0] = 1;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& shown : dialogs.shown) texts.push_back(shown.text);
    return texts;
  }
};

// The cut is by length, not by looking for a dot: "amenbreak" loses "reak" and becomes
// "amenb.mvl". A name shorter than four characters is kept whole, so "abc" gives "abc.mvl".
TEST(SaveFileName, DropsTheLastFourCharactersWhateverTheyAre) {
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\loops\\amen.wav", "D:\\loops\\amen.mvl"},
      {"D:\\loops\\amen.ogg", "D:\\loops\\amen.mvl"},
      {"D:\\loops\\amenbreak", "D:\\loops\\amenb.mvl"},
      {"/home/me/loops/amen.WAV", "/home/me/loops/amen.mvl"},
      {"abc", "abc.mvl"},
      {"", ".mvl"},
  };
  for (const auto& [sound, save] : cases) EXPECT_EQ(SaveFileName(sound), save) << sound;
}

TEST(SaveFileBytes, LayoutOfTheDefaults) {
  SliceEditor editor;
  editor.layout.markers[0] = 1;
  EXPECT_EQ(SaveFileBytes(editor.layout), DefaultLayoutBytes());
}

// The shift is stored with 256 added, which keeps negative values unsigned: 48 becomes 304 =
// 0x0130 and -48 becomes 208 = 0x00D0. The whole BPM keeps only its low 16 bits, so 65536 + 30 is
// stored as 0x001E = 30.
TEST(SaveFileBytes, NumbersAreBigEndianAndTheShiftIsBiased) {
  struct Case {
    std::int32_t bpmWhole, bpmHundredths, tailMs, shift;
    std::vector<std::uint8_t> head;
  };
  const Case cases[] = {
      {120, 0, 40, 48, {0x00, 0x78, 0x00, 0x00, 0x28, 0x01, 0x30}},
      {120, 0, 40, -48, {0x00, 0x78, 0x00, 0x00, 0x28, 0x00, 0xD0}},
      {300, 99, 1000, 0, {0x01, 0x2C, 0x63, 0x03, 0xE8, 0x01, 0x00}},
      {65536 + 30, 5, 0, -4, {0x00, 0x1E, 0x05, 0x00, 0x00, 0x00, 0xFC}},
  };
  for (const Case& c : cases) {
    SliceEditor editor;
    editor.layout.bpmWhole = c.bpmWhole;
    editor.layout.bpmHundredths = c.bpmHundredths;
    editor.layout.tailMs = c.tailMs;
    editor.layout.shift = c.shift;
    const auto bytes = SaveFileBytes(editor.layout);
    // 7 bytes of numbers and 49153 markers, positions 0 to 49152. ASSERT stops the test here on a
    // wrong size, before the iterator range below could run past the end.
    ASSERT_EQ(bytes.size(), 49160u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7), c.head) << c.bpmWhole << " " << c.shift;
    // A BPM that lost its high bits in the file cannot come back, so only values that fit in 16
    // bits are read back.
    if (c.bpmWhole < 65536) {
      const std::optional<SliceLayout> back = ParseSaveFile(bytes);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(back->bpmWhole, c.bpmWhole);
      EXPECT_EQ(back->bpmHundredths, c.bpmHundredths);
      EXPECT_EQ(back->tailMs, c.tailMs);
      EXPECT_EQ(back->shift, c.shift);
    }
  }
}

TEST(ProbeSaveFile, FollowsWhetherTheFileExists) {
  SavingSession session;
  ProbeSaveFile(session.Editor());
  EXPECT_FALSE(session.Editor().savedDataExists);
  WriteFileBytes(session.saveFile, DefaultLayoutBytes());
  ProbeSaveFile(session.Editor());
  EXPECT_TRUE(session.Editor().savedDataExists);

  // The file is still on disk, but without a sound there is no name to look for, so the probe must
  // clear the flag.
  session.Editor().sound.reset();
  ProbeSaveFile(session.Editor());
  EXPECT_FALSE(session.Editor().savedDataExists);
}

// The flag is still false here, so one yes is enough and the overwrite question is not asked.
TEST(SaveLayout, YesWritesTheLayoutAndNoteItExists) {
  SavingSession session;
  session.Answer(true);
  SaveLayout(session.Editor(), session.Services());
  EXPECT_EQ(session.Texts(), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(session.dialogs.shown[0].title, "せんたく");
  EXPECT_TRUE(session.dialogs.shown[0].question);
  EXPECT_EQ(ReadFileBytes(session.saveFile), DefaultLayoutBytes());
  EXPECT_TRUE(session.Editor().savedDataExists);
  EXPECT_EQ(NamesIn(session.folder), std::set<std::string>{"loop.mvl"}) << "a temporary file was left behind";
}

// A no at either question ends the save. The three bytes on disk are no valid layout, so a write
// of any kind would show, and the flag must keep the value it had.
TEST(SaveLayout, AnswersOtherThanYesWriteNothing) {
  struct Case {
    bool savedDataExists;
    std::vector<bool> answers;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {false, {false}, {kSaveQuestion}},
      {true, {false}, {kSaveQuestion}},
      {true, {true, false}, {kSaveQuestion, kOverwriteQuestion}},
  };
  for (const Case& c : cases) {
    SavingSession session;
    WriteFileBytes(session.saveFile, {1, 2, 3});
    session.Editor().savedDataExists = c.savedDataExists;
    for (bool answer : c.answers) session.Answer(answer);
    SaveLayout(session.Editor(), session.Services());
    EXPECT_EQ(session.Texts(), c.asked);
    EXPECT_EQ(ReadFileBytes(session.saveFile), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(session.Editor().savedDataExists, c.savedDataExists);
  }
}

TEST(SaveLayout, OverwritesAfterTwoYeses) {
  SavingSession session;
  // Full size and filled with ones, so bytes left over from the old file would show in the
  // comparison.
  WriteFileBytes(session.saveFile, std::vector<std::uint8_t>(SaveFileSize, 1));
  session.Editor().savedDataExists = true;
  session.Answer(true);
  session.Answer(true);
  SaveLayout(session.Editor(), session.Services());
  EXPECT_EQ(session.Texts(), (std::vector<std::string>{kSaveQuestion, kOverwriteQuestion}));
  EXPECT_EQ(ReadFileBytes(session.saveFile), DefaultLayoutBytes());
}

// The queued yes stays unused: without a sound the call returns before its first question.
TEST(SaveLayout, WithoutASoundDoesNothingAndAsksNothing) {
  Session session;
  session.Answer(true);
  SaveLayout(session.Editor(), session.Services());
  EXPECT_TRUE(session.dialogs.shown.empty());
  EXPECT_FALSE(session.Editor().savedDataExists);
}

TEST(SaveLayout, FailedWriteKeepsTheOldFileAndSaysSo) {
  SavingSession session;
  const std::vector<std::uint8_t> old(SaveFileSize, 1);
  WriteFileBytes(session.saveFile, old);
  session.Editor().savedDataExists = true;
  // Taken before the save, so that a leftover temporary file shows up as a difference afterwards.
  const auto namesBefore = NamesIn(session.folder);
  session.Answer(true);
  session.Answer(true);
  {
    // No room for the new layout, as on a full disk.
    FileSizeLimit limit(SaveFileSize / 2);
    if (!limit.Active()) GTEST_SKIP() << "no file size limit on this system";
    SaveLayout(session.Editor(), session.Services());
  }

  // Two questions and then the failure notice. ASSERT is needed because shown[2] is indexed below.
  ASSERT_EQ(session.dialogs.shown.size(), 3u);
  EXPECT_EQ(session.dialogs.shown[2].text, "missった\n" + session.saveFile.string() + "：" + kReasonFileTooLarge);
  EXPECT_EQ(NamesIn(session.folder), namesBefore) << "a temporary file was left behind";
  EXPECT_EQ(session.dialogs.shown[2].title, "");
  EXPECT_FALSE(session.dialogs.shown[2].question);
  EXPECT_EQ(ReadFileBytes(session.saveFile), old);
  // The flag stays true because the old file survived the failed write and can still be loaded.
  EXPECT_TRUE(session.Editor().savedDataExists);
}

TEST(SaveLayout, UnwritableFolderSaysSoAndNothingExists) {
  // A line end in the name is spelled out: the notice keeps the name on its line.
  for (const auto& [name, shown] : {std::pair{"loop", "loop"}, std::pair{"lo\nop", "lo\\nop"}}) {
    SavingSession session;
    SoundClip clip = *session.Editor().sound;
    // The folder "gone" is never created, so opening a file in it fails whatever the user's rights
    // are.
    clip.path = (session.folder / "gone" / (std::string(name) + ".wav")).string();
    session.LoadSound(std::move(clip));
    session.Answer(true);
    SaveLayout(session.Editor(), session.Services());
    const std::string saveFile = (session.folder / "gone" / (std::string(shown) + ".mvl")).string();
    EXPECT_EQ(session.Texts(),
              (std::vector<std::string>{kSaveQuestion, "missった\n" + saveFile + "：No such file or directory"}));
    EXPECT_FALSE(session.Editor().savedDataExists);
  }
}

// The flag alone decides: with it false, LoadLayout shows a plain notice and asks nothing, even
// though a good file lies on disk.
TEST(LoadLayout, WithoutSavedDataOnlySaysSo) {
  SavingSession session;
  WriteFileBytes(session.saveFile, DefaultLayoutBytes());  // present, but not probed
  session.Answer(true);
  LoadLayout(session.Editor(), session.Services());
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text, "保存データは無いようです。");
  EXPECT_EQ(session.dialogs.shown[0].title, "");
  EXPECT_FALSE(session.dialogs.shown[0].question);
}

TEST(LoadLayout, YesReadsTheLayoutAndLeavesTheRest) {
  SavingSession session;
  std::vector<std::uint8_t> bytes = DefaultLayoutBytes();
  bytes[0] = 0x00; bytes[1] = 0x14;   // whole part 20: raised to 30 by the next frame, not here
  bytes[2] = 50;
  bytes[3] = 0x01; bytes[4] = 0x00;   // tail 256
  bytes[5] = 0x01; bytes[6] = 0x30;   // shift 48
  bytes[7 + 96] = 7;                  // any non-zero byte is a marker
  // Byte 49159, the last of the file, holds the last marker position. Together with marker 96 it
  // shows that the marker bytes are neither displaced nor cut short.
  bytes[7 + 49152] = 1;
  WriteFileBytes(session.saveFile, bytes);
  SliceEditor& editor = session.Editor();
  editor.savedDataExists = true;
  editor.cursor = 48;
  editor.grid = 8;
  editor.startNumber = 9;
  // Its byte in the file is zero, so loading must clear it: markers are replaced, not merged. The
  // cursor, grid, start number and measure buffer are not in the file and must keep their values.
  editor.layout.markers[500] = 1;
  editor.measureBuffer[3] = 1;

  session.Answer(true);
  LoadLayout(editor, session.Services());
  EXPECT_EQ(session.Texts(), std::vector<std::string>{kLoadQuestion});
  EXPECT_EQ(session.dialogs.shown[0].title, "せんたく");
  EXPECT_EQ(editor.layout.bpmWhole, 20);
  EXPECT_EQ(editor.layout.bpmHundredths, 50);
  EXPECT_EQ(editor.layout.tailMs, 256);
  EXPECT_EQ(editor.layout.shift, 48);
  EXPECT_EQ(editor.layout.markers[0], 1);
  EXPECT_EQ(editor.layout.markers[96], 1);
  EXPECT_EQ(editor.layout.markers[49152], 1);
  EXPECT_EQ(editor.layout.markers[500], 0);
  EXPECT_EQ(editor.cursor, 48);
  EXPECT_EQ(editor.grid, 8);
  EXPECT_EQ(editor.startNumber, 9);
  EXPECT_EQ(editor.measureBuffer[3], 1);
  EXPECT_TRUE(editor.savedDataExists);
}

TEST(LoadLayout, NoOrAMissingFileChangesNothing) {
  for (bool fileThere : {true, false}) {
    SavingSession session;
    // Read by mistake, these ones would set every marker and a BPM of 0x0101 = 257, so the
    // comparisons below would catch it.
    if (fileThere) WriteFileBytes(session.saveFile, std::vector<std::uint8_t>(SaveFileSize, 1));
    session.Editor().savedDataExists = true;
    session.Answer(!fileThere);  // no to an existing file; yes to one removed since the probe
    const SliceEditor before = session.Editor();
    LoadLayout(session.Editor(), session.Services());
    // A file that has vanished is passed over in silence, with no notice after the question,
    // unlike a file of the wrong size.
    EXPECT_EQ(session.Texts(), std::vector<std::string>{kLoadQuestion});
    EXPECT_EQ(session.Editor().layout.markers, before.layout.markers);
    EXPECT_EQ(session.Editor().layout.bpmWhole, before.layout.bpmWhole);
  }
}

TEST(LoadLayout, ShortFileIsRefusedWithANotice) {
  SavingSession session;
  std::vector<std::uint8_t> bytes = DefaultLayoutBytes();
  // A BPM of 80 in the file and a marker at 192 in the editor make a partial load visible: the
  // size must be checked before anything is taken over.
  bytes[1] = 0x50;
  bytes.pop_back();
  WriteFileBytes(session.saveFile, bytes);
  session.Editor().savedDataExists = true;
  session.Editor().layout.markers[192] = 1;
  const SliceEditor before = session.Editor();
  session.Answer(true);
  LoadLayout(session.Editor(), session.Services());

  ASSERT_EQ(session.dialogs.shown.size(), 2u);
  EXPECT_FALSE(session.dialogs.shown[1].question);
  EXPECT_EQ(session.Editor().layout.bpmWhole, before.layout.bpmWhole);
  EXPECT_EQ(session.Editor().layout.markers, before.layout.markers);
}

TEST(SaveFile, SaveThenLoadGivesTheLayoutBack) {
  SavingSession session;
  SliceEditor& editor = session.Editor();
  editor.layout.bpmWhole = 174;
  editor.layout.bpmHundredths = 25;
  editor.layout.tailMs = 999;
  // A negative shift passes through the bias both ways: -17 is stored as 239 and comes back as
  // -17.
  editor.layout.shift = -17;
  editor.layout.markers[12] = editor.layout.markers[49151] = 1;
  const SliceEditor saved = editor;
  session.Answer(true);
  SaveLayout(editor, session.Services());

  // Changed after saving, so that these values can only come back from the file. Loading needs no
  // probe in between, since the save has set the flag.
  editor.layout.bpmWhole = 90;
  editor.layout.shift = 3;
  editor.layout.markers.fill(0);
  session.Answer(true);
  LoadLayout(editor, session.Services());
  EXPECT_EQ(editor.layout.bpmWhole, saved.layout.bpmWhole);
  EXPECT_EQ(editor.layout.bpmHundredths, saved.layout.bpmHundredths);
  EXPECT_EQ(editor.layout.tailMs, saved.layout.tailMs);
  EXPECT_EQ(editor.layout.shift, saved.layout.shift);
  EXPECT_EQ(editor.layout.markers, saved.layout.markers);

  // Reads the file again without the editor or its dialogs, to check the error code and the parsed
  // markers directly.
  const SaveFileReadResult read = ReadSaveFile(session.saveFile.string());
  ASSERT_EQ(read.error, SaveFileError::None);
  EXPECT_EQ(read.layout->markers, saved.layout.markers);
}

}  // namespace

namespace {

TEST(SaveFileKeys, TSavesAndYLoadsInRealFrames) {
  SavingSession session;
  session.Frames(1);
  session.Editor().layout.markers[48] = 1;
  session.Answer(true);
  session.Tap(key::T);
  EXPECT_EQ(session.Texts(), std::vector<std::string>{kSaveQuestion});
  ASSERT_TRUE(std::filesystem::exists(session.saveFile));
  EXPECT_TRUE(session.Editor().savedDataExists);

  // Erased between the two keys, so only the load by Y can restore it.
  session.Editor().layout.markers[48] = 0;
  session.Answer(true);
  session.Tap(key::Y);
  EXPECT_EQ(session.Texts(), (std::vector<std::string>{kSaveQuestion, kLoadQuestion}));
  EXPECT_EQ(session.Editor().layout.markers[48], 1);
}

// Loading takes over the stored 20 (0x14) unchanged. The lower limit of 30 is applied by the
// frame, hence the extra frame before the check.
TEST(SaveFileKeys, LoadedBpmBelowThirtyIsRaisedByTheNextFrame) {
  SavingSession session;
  std::vector<std::uint8_t> bytes = DefaultLayoutBytes();
  bytes[1] = 0x14;
  WriteFileBytes(session.saveFile, bytes);
  session.Editor().savedDataExists = true;
  session.Answer(true);
  session.Tap(key::Y);
  session.Frames(1);
  EXPECT_EQ(session.Editor().layout.bpmWhole, 30);
}

}  // namespace

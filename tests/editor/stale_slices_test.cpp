/*
 * Checks which files of an earlier, longer export count as left over, and what the editor does
 * with them after key M. StaleSliceFiles is first asked directly, with a sound path, a slice count
 * and a format, over a folder full of near misses. The other tests load a clip whose path lies in
 * such a folder, queue their answers and press M: the first answer starts the export, the second
 * decides on deleting. What then lies in the folder is compared by name, so a file too many and a
 * file too few both show.
 */
#include "editor/stale_slices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is written and closed by the end of the statement.
void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

// Drops the folders but keeps the order, so the comparisons also pin down the order in which
// StaleSliceFiles returns its paths.
std::vector<std::string> Names(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const std::string& path : paths) names.push_back(fs::path(path).filename().string());
  return names;
}

// Sorts because directory_iterator promises no order. Folders and links are listed like files, so
// losing one of those would show as well.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder after a longer export, with look-alikes that are no slices of it.
fs::path FolderAfterALongerExport() {
  const fs::path folder = FreshTestFolder();
  // Slice numbers have at least three digits and no further padding, so loop_1000.wav is a slice
  // while loop_0004.wav and loop_03.wav are not. Where the file system ignores case, loop_003.WAV
  // only reopens loop_003.wav, created before it, and the expected lists still hold.
  for (const char* name :
       {"loop.wav", "loop_000.wav", "loop_001.wav", "loop_002.wav", "loop_003.wav", "loop_004.wav", "loop_004.ogg",
        "loop_1000.wav", "loop_0004.wav", "loop_003.wav.bak", "loop_003.WAV", "loop_03.wav", "loop_x03.wav",
        "loop_-03.wav", "otherloop_005.wav", "loop_005.mp3", "loop.bms"})
    Touch(folder / name);
  // A folder and a link with proper slice names: the name alone must not be enough, as only
  // regular files may be offered for deletion.
  fs::create_directory(folder / "loop_007.wav");
  if (kTestsCanMakeSymlinks) fs::create_symlink(folder / "loop.wav", folder / "loop_008.wav");
  return folder;
}

// What is left over once slices 000 to 002 are written as WAV: WAV files numbered 3 or higher, and
// the Ogg slice because it has the other format. The names are in sorted order.
const std::vector<std::string> StaleAfterThree = {"loop_003.wav", "loop_004.ogg", "loop_004.wav", "loop_1000.wav"};

TEST(StaleSliceFiles, OnlyRegularFilesNamedExactlyAsALaterSlice) {
  const fs::path folder = FolderAfterALongerExport();
  const std::string sound = (folder / "loop.wav").string();
  // The count is also the first stale number: 3 leaves 003 and up, 5 leaves only 1000, and 1001
  // covers that too. The Ogg slice stays on the list throughout.
  EXPECT_EQ(Names(StaleSliceFiles(sound, 3, "wav")), StaleAfterThree);
  EXPECT_EQ(Names(StaleSliceFiles(sound, 5, "wav")), (std::vector<std::string>{"loop_004.ogg", "loop_1000.wav"}));
  EXPECT_EQ(Names(StaleSliceFiles(sound, 1001, "wav")), std::vector<std::string>{"loop_004.ogg"});
  // A folder that does not exist gives an empty list instead of an error.
  EXPECT_EQ(StaleSliceFiles((folder / "missing" / "loop.wav").string(), 0, "wav"), std::vector<std::string>{});
  // After an Ogg export every WAV slice is left over, whatever its number.
  EXPECT_EQ(Names(StaleSliceFiles(sound, 1001, "ogg")),
            (std::vector<std::string>{"loop_000.wav", "loop_001.wav", "loop_002.wav", "loop_003.wav", "loop_004.wav",
                                      "loop_1000.wav"}));
  // With four Ogg slices written, 000 to 003, loop_004.ogg is stale by its number; at 1001 above
  // it was covered.
  EXPECT_EQ(Names(StaleSliceFiles(sound, 4, "ogg")),
            (std::vector<std::string>{"loop_000.wav", "loop_001.wav", "loop_002.wav", "loop_003.wav", "loop_004.ogg",
                                      "loop_004.wav", "loop_1000.wav"}));
}

// A name with a line end stays on its line in the end notice and its question.
TEST(StaleSliceFiles, TheEndNoticeSpellsOutControlCharactersInNames) {
#ifndef _WIN32
  const fs::path folder = FreshTestFolder();
  Touch(folder / "a\nb_001.wav");
  Session session;
  SoundClip clip = SoundLastingTicks(960);
  clip.path = (folder / "a\nb.wav").string();
  session.LoadSound(std::move(clip));
  // M takes the answers in order: yes to the export, no to deleting. Both have to be queued before
  // the key.
  session.Answer(true);
  session.Answer(false);
  session.Tap(key::M);
  ASSERT_EQ(session.dialogs.shown.size(), 2u);
  EXPECT_EQ(session.dialogs.shown[1].text,
            "処理完了\n1 個のファイル：" + folder.string() +
                "/a\\nb_000.wav\n\n以前の書き出しのファイルが1個残っています（a\\nb_001.wav など）。\n削除しますか？");
#endif
}

// Key M over the folder: the end notice asks; no keeps every file, yes
// removes the stale ones alone.
TEST(StaleSliceFiles, TheEndNoticeAsksAndOnlyYesDeletes) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    const fs::path folder = FolderAfterALongerExport();
    const std::vector<std::string> before = FilesIn(folder);
    Session session;
    SoundClip clip = SoundLastingTicks(960);
    clip.path = (folder / "loop.wav").string();
    session.LoadSound(std::move(clip));
    // Cuts at 192 and 384 of 960 ticks give slices 000 to 002, whose names the folder already has.
    session.Editor().layout.markers[192] = 1;
    session.Editor().layout.markers[384] = 1;  // three slices
    session.Answer(true);
    session.Answer(yes);
    session.Tap(key::M);
    ASSERT_EQ(session.dialogs.shown.size(), 2u);
    EXPECT_EQ(session.dialogs.shown[1].text,
              "処理完了\n3 個のファイル：" + (folder / "loop").string() +
                  "_000〜002.wav\n\n以前の書き出しのファイルが4個残っています（loop_003.wav など）。\n削除しますか？");
    EXPECT_TRUE(session.dialogs.shown[1].question);
    EXPECT_TRUE(session.dialogs.shown[1].defaultNo) << "Enter keeps the files";
    // The export only writes over existing names, so the folder's list changes by nothing but the
    // deletions.
    std::vector<std::string> expected = before;
    if (yes)
      for (const std::string& name : StaleAfterThree) expected.erase(std::find(expected.begin(), expected.end(), name));
    EXPECT_EQ(FilesIn(folder), expected);
    EXPECT_TRUE(fs::exists(folder / "loop.wav")) << "the link's target";
  }
}

// WAV slices, then the same layout exported as Ogg: the question offers the
// WAVs of every number, and only yes removes them; the new Ogg files stay.
TEST(StaleSliceFiles, AnExportInTheOtherFormatOffersEveryOldSlice) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    const fs::path folder = FreshTestFolder();
    // The last name has four digits for number 1 and is no slice, so it must outlive even a yes.
    for (const char* name : {"loop_000.wav", "loop_001.wav", "loop_002.wav", "loop_003.wav", "loop_0001.wav"})
      Touch(folder / name);
    Session session;
    SoundClip clip = SoundLastingTicks(960);
    clip.path = (folder / "loop.wav").string();
    session.LoadSound(std::move(clip));
    session.Editor().layout.markers[192] = 1;  // two slices
    session.Editor().output.format = OutputFormat::Ogg;
    session.Answer(true);
    session.Answer(yes);
    session.Tap(key::M);
    ASSERT_EQ(session.dialogs.shown.size(), 2u);
    EXPECT_EQ(session.dialogs.shown[1].text,
              "処理完了\n2 個のファイル：" + (folder / "loop").string() +
                  "_000〜001.ogg\n\n以前の書き出しのファイルが4個残っています（loop_000.wav など）。\n削除しますか？");
    std::vector<std::string> expected = {"loop_0001.wav", "loop_000.ogg", "loop_001.ogg"};
    if (!yes) expected.insert(expected.end(), {"loop_000.wav", "loop_001.wav", "loop_002.wav", "loop_003.wav"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder), expected);
  }
}

TEST(StaleSliceFiles, WithoutStaleFilesTheNoticeIsPlain) {
  const fs::path folder = FreshTestFolder();
  Session session;
  SoundClip clip = SoundLastingTicks(960);
  clip.path = (folder / "loop.wav").string();
  session.LoadSound(std::move(clip));
  // One answer is enough: loop_000.wav has just been written and is not stale, so the end notice
  // asks nothing.
  session.Answer(true);
  session.Tap(key::M);
  ASSERT_EQ(session.dialogs.shown.size(), 2u);
  EXPECT_EQ(session.dialogs.shown[1].text, "処理完了\n1 個のファイル：" + (folder / "loop").string() + "_000.wav");
  EXPECT_FALSE(session.dialogs.shown[1].question);
}

}  // namespace

// A disk that fills up and a folder that can't be written, during an export
// and a save: what was there before stays, what is written is whole, and the
// user is told. Needs root to mount a small tmpfs; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>

#include "editor/save_file.h"
#include "editor/slice_editor.h"
#include "program/platform_services.h"
#include "robustness_support.h"
#include "support/scripted_ports.h"
#include "editor/slice_export.h"
#include "sound/sound_loader.h"

using namespace robustness;

namespace {

constexpr int Rate = 22050;
// One MiB holds the 176,444-byte sound (a 44-byte header and 44,100 frames of 4 bytes) and the
// save file with room to spare, so placing the inputs succeeds and only the later filler makes
// writes fail.
constexpr std::size_t DiskBytes = 1 << 20;
// The fixture's three markers cut the sound into four parts. The expected messages spell this
// count out as "4" and "004", so a change here must change them too.
constexpr int SliceCount = 4;
// The system's words for the two failures, as the C library gives them.
const std::string NoSpace = "No space left on device";
const std::string ReadOnly = "Read-only file system";

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper, and the test would go on without its disk.
#define REQUIRE_MOUNTED(disk) \
  if (!(disk).Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs; not run"

// Every name must either be in `keep` or be a whole slice. A folder with no slice at all passes
// too, so the callers check separately that some are missing.
void ExpectOnlyWholeSlices(const std::filesystem::path& folder, const std::vector<std::string>& keep) {
  for (const std::string& name : FileNames(folder)) {
    if (std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix.
    EXPECT_EQ(name.rfind("song_", 0), 0u) << "a stray file: " << name;
    EXPECT_TRUE(IsCompleteWav(ReadFileBytes(folder / name))) << "a partial slice left behind: " << name;
  }
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The slices of song.wav that are not in the folder, in order.
std::vector<std::string> MissingSlices(const std::filesystem::path& folder) {
  // Holds full paths, spelled as the program prints them, and in slice order, because the tests
  // take the first entry as the first failure. The "song_00" prefix gives three-digit numbers only
  // while there are at most ten slices.
  std::vector<std::string> missing;
  for (int number = 0; number < SliceCount; ++number) {
    const std::string name = "song_00" + std::to_string(number) + ".wav";
    if (!std::filesystem::exists(folder / name)) missing.push_back((folder / name).string());
  }
  return missing;
}

// Keeps the very bytes it writes, so the later check compares the files byte for byte with what
// was placed.
struct Fixture {
  Bytes sound = CanonicalWav(2, Rate, 2 * Rate);
  Bytes save = LayoutFileBytes(120, 0, 40, -4, {48, 96, 144});

  // Must run before the disk is filled or made read-only, or the inputs themselves could not be
  // written.
  void Place(const std::filesystem::path& folder) const {
    WriteFileBytes(folder / "song.wav", sound);
    WriteFileBytes(folder / "song.mvl", save);
  }
  void ExpectInputsIntact(const std::filesystem::path& folder) const {
    EXPECT_EQ(ReadFileBytes(folder / "song.wav"), sound) << "the sound was changed";
    EXPECT_EQ(ReadFileBytes(folder / "song.mvl"), save) << "the save file was changed";
  }
};

TEST(ExportCommandOnFullDisk, ReportsTheFailedFilesAndLeavesNoPartialOne) {
  SmallDisk disk("export-full", DiskBytes);
  REQUIRE_MOUNTED(disk);
  const Fixture fixture;
  fixture.Place(disk.Folder());
  // A quarter of the two-second sound is about 44 KB, so 61,440 free bytes take one slice but not
  // two.
  disk.Fill(60 * 1024);  // room for the first slice or so, not for all four

  const ProgramRun run = RunProgram({"--export", (disk.Folder() / "song.wav").string()});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  fixture.ExpectInputsIntact(disk.Folder());
  // The filler made by Fill is still on the disk, so it has to be among the names to keep.
  ExpectOnlyWholeSlices(disk.Folder(), {"song.wav", "song.mvl", "filler.bin"});
  // Each failed slice on its line with the reason, and the first again at the end.
  const std::vector<std::string> missing = MissingSlices(disk.Folder());
  // Stops the test here when nothing is missing, since missing[0] below would read an empty
  // vector.
  ASSERT_FALSE(missing.empty()) << "the disk did not fill up";
  for (const std::string& slice : missing)
    EXPECT_TRUE(Contains(run.errors, "could not write " + slice + ": " + NoSpace + "\n")) << run.errors;
  EXPECT_TRUE(Contains(run.errors, std::to_string(missing.size()) + " of 4 files could not be written, the first " +
                                       missing[0] + ": " + NoSpace + "\n"))
      << run.errors;
}

TEST(ExportCommandOnFullDisk, UnwritableFolderWritesNothingAndSaysSo) {
  SmallDisk disk("export-readonly", DiskBytes);
  REQUIRE_MOUNTED(disk);
  const Fixture fixture;
  fixture.Place(disk.Folder());
  // Root passes over permission bits, and the mount needs root, so only a read-only file system
  // makes the program's writes fail here.
  ASSERT_TRUE(disk.MakeReadOnly());

  const ProgramRun run = RunProgram({"--export", (disk.Folder() / "song.wav").string()});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("song_000.wav"), std::string::npos) << "names no file: " << run.errors;
  const std::string first = (disk.Folder() / "song_000.wav").string();
  EXPECT_TRUE(Contains(run.errors, "001/004 could not write " + first + ": " + ReadOnly + "\n")) << run.errors;
  EXPECT_TRUE(Contains(run.errors, "4 of 4 files could not be written, the first " + first + ": " + ReadOnly + "\n"))
      << run.errors;
  fixture.ExpectInputsIntact(disk.Folder());
  // The exact list, in the sorted order FileNames gives. There is no filler, as this disk was
  // never filled.
  EXPECT_EQ(FileNames(disk.Folder()), (std::vector<std::string>{"song.mvl", "song.wav"}));
}

// An editor on scripted ports with the fixture's sound loaded from `folder`.
struct EditorOnDisk {
  // The platform is handed the addresses of both scripted ports. Members are destroyed in reverse
  // order, so declaring the ports first lets them outlive it.
  ScriptedDialogs dialogs;
  ScriptedEvents events;
  std::unique_ptr<PlatformServices> platform;
  SliceEditor editor;

  explicit EditorOnDisk(const std::filesystem::path& folder) {
    PlatformPorts ports;
    ports.dialogs = &dialogs;
    ports.events = &events;
    platform = std::make_unique<PlatformServices>(ports);
    SoundLoadResult loaded = LoadSound((folder / "song.wav").string());
    // When loading fails the sound stays null, which the tests assert on before they use the
    // session.
    if (loaded.clip) editor.sound = std::make_shared<const SoundClip>(std::move(*loaded.clip));
    // Markers at 0, 48, 96 and 144 over 192 ticks make four equal slices, as many as SliceCount.
    editor.lengthTicks = 192;
    for (int tick : {0, 48, 96, 144}) editor.layout.markers[tick] = 1;
  }
  std::vector<std::string> Notices() const {
    std::vector<std::string> texts;
    // Questions are left out, so the tests can compare the notices alone however many questions
    // were answered on the way.
    for (const auto& shown : dialogs.shown)
      if (!shown.question) texts.push_back(shown.text);
    return texts;
  }
};

TEST(SaveOnFullDisk, OldLayoutSurvivesAndTheUserIsTold) {
  for (const bool readOnly : {false, true}) {
    // Names the case in failure messages, since both runs share the same checks.
    SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
    SmallDisk disk(readOnly ? "save-readonly" : "save-full", DiskBytes);
    REQUIRE_MOUNTED(disk);
    const Fixture fixture;
    fixture.Place(disk.Folder());
    EditorOnDisk session(disk.Folder());
    ASSERT_TRUE(session.editor.sound) << "the fixture sound did not load";
    session.editor.savedDataExists = true;
    session.editor.layout.bpmWhole = 150;  // differs from what the old file holds
    if (readOnly) {
      ASSERT_TRUE(disk.MakeReadOnly());
    } else {
      disk.Fill(1024);  // less than one save file
    }
    // Two yes answers, queued before the save so that a question does not stop it short of the
    // write.
    session.dialogs.answers = {true, true};

    SaveLayout(session.editor, session.platform->editorServices);

    const std::string saveFile = (disk.Folder() / "song.mvl").string();
    const std::string reason = readOnly ? ReadOnly : NoSpace;
    // Comparing the whole list proves that there was exactly one notice, with the full path and
    // the system's own reason.
    EXPECT_EQ(session.Notices(), std::vector<std::string>{"missった\n" + saveFile + "：" + reason});
    EXPECT_TRUE(session.editor.savedDataExists);
    fixture.ExpectInputsIntact(disk.Folder());
    // Only the full disk carries a filler. Listing every name exactly is what brings a leftover
    // temporary file to light.
    const std::vector<std::string> expected =
        readOnly ? std::vector<std::string>{"song.mvl", "song.wav"}
                 : std::vector<std::string>{"filler.bin", "song.mvl", "song.wav"};
    EXPECT_EQ(FileNames(disk.Folder()), expected) << "a temporary file was left behind";
  }
}

TEST(ExportOnFullDisk, TheEndNoticeCountsTheFailuresInsteadOfDone) {
  SmallDisk disk("editor-export-full", DiskBytes);
  REQUIRE_MOUNTED(disk);
  const Fixture fixture;
  fixture.Place(disk.Folder());
  EditorOnDisk session(disk.Folder());
  ASSERT_TRUE(session.editor.sound) << "the fixture sound did not load";
  // Filled only after the session has loaded its sound, with the same room for about one slice as
  // in the command's test.
  disk.Fill(60 * 1024);

  EXPECT_FALSE(ExportAllSlices(session.editor, session.platform->editorServices));

  const auto notices = session.Notices();
  // An assertion rather than an expectation, as notices[0] is read below.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0], "処理完了");
  EXPECT_NE(notices[0].find("song_"), std::string::npos) << "names no file: " << notices[0];
  const std::vector<std::string> missing = MissingSlices(disk.Folder());
  ASSERT_FALSE(missing.empty()) << "the disk did not fill up";
  EXPECT_EQ(notices[0], std::to_string(missing.size()) + "個のファイルを書き込めませんでした。\n最初のファイル：" +
                            missing[0] + "\n理由：" + NoSpace);
  fixture.ExpectInputsIntact(disk.Folder());
  ExpectOnlyWholeSlices(disk.Folder(), {"song.wav", "song.mvl", "filler.bin"});
}

}  // namespace

#include "editor/slice_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "program/export_progress_screen.h"
#include "slicing/slice_builder.h"
#include "sound/wav_writer.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// 12,000 Hz mono at 1000: 125 frames per tick at 120.00 BPM.
SoundClip SteadySound(std::int32_t ticks, const fs::path& path) {
  SoundClip clip = SoundLastingTicks(ticks);
  // A 16-bit sample takes two entries, one per byte, and its value sits in the even one, hence the
  // step of 2.
  for (std::int32_t i = 0; i < clip.entryCount; i += 2) clip.entries[i] = 1000;
  clip.path = path.string();
  return clip;
}

// The WAV of a slice between two frames as the builder makes it at -48 dB, 40 ms.
std::vector<std::uint8_t> SliceWav(const SoundClip& sound, std::int64_t startFrame, std::int64_t endFrame) {
  // The slice is shaped first and then shortened in place, so silence is judged on the slice with
  // its tail. startFrame may be negative: marker 0 with the default shift gives -125.
  SoundClip slice = ShapeSlice(sound, startFrame, endFrame, 40);
  CutSilence(slice, -48);
  return WavFileBytes(slice);
}

// directory_iterator promises no order, so the names are sorted before they are compared. Folders
// and links are listed like files.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Presses M and answers its question; the export runs in the second frame.
void ExportWithM(Session& session) {
  // The answer has to be queued before the key, because the question comes up while the frames of
  // the tap are running.
  session.Answer(true);
  session.Tap(key::M);
}

struct ExportSession : Session {
  explicit ExportSession(std::int32_t ticks = 192) : folder(FreshTestFolder()) {
    LoadSound(SteadySound(ticks, folder / "loop.wav"));
    // One frame lets the editor work out lengthTicks, which tells the export where the last slice
    // ends.
    Frames(1);
  }
  // Calling back() on an empty list is undefined, so a text naming what was wanted is returned
  // instead and shows up in the failed comparison.
  std::string Last(const char* what) const {
    if (dialogs.shown.empty()) return std::string("nothing shown, wanted ") + what;
    return dialogs.shown.back().text;
  }
  fs::path folder;
};

// The start of the sound and the markers at 48 and 96 give three slices. The notice holds both the
// count, 3, and the last number, 002, which is one less.
TEST(ExportAllSlices, WritesEverySliceNumberedFromZeroAndSaysSo) {
  ExportSession session;
  session.Editor().layout.markers[48] = 1;
  session.Editor().layout.markers[96] = 1;
  // Read after the fixture's own frame, so that the difference taken later covers the export
  // alone.
  const int presentedBefore = session.presenter.presented;
  ExportWithM(session);

  // The question first, the notice at the end.
  ASSERT_EQ(session.dialogs.shown.size(), 2u);
  EXPECT_EQ(session.dialogs.shown[0].text, "全データをwavに出力しますか？");
  EXPECT_EQ(session.dialogs.shown[0].title, "せんたく");
  EXPECT_EQ(session.dialogs.shown[1].text,
            "処理完了\n3 個のファイル：" + (session.folder / "loop").string() + "_000〜002.wav")
      << "how many files went where, under the word";
  EXPECT_EQ(session.dialogs.shown[1].title, "info.");
  EXPECT_FALSE(session.dialogs.shown[1].question);

  EXPECT_EQ(FilesIn(session.folder), (std::vector<std::string>{"loop_000.wav", "loop_001.wav", "loop_002.wav"}));
  // Shift -4: every boundary one tick (125 frames) early; the last slice runs to the end.
  const SoundClip& sound = *session.Editor().sound;
  // Marker 0 is shifted like the others, so the first slice begins 125 frames before the sound.
  // Each slice ends on the frame where the next begins: 47 * 125 = 5875 for the first two.
  EXPECT_EQ(ReadFileBytes(session.folder / "loop_000.wav"), SliceWav(sound, -125, 47 * 125));
  EXPECT_EQ(ReadFileBytes(session.folder / "loop_001.wav"), SliceWav(sound, 47 * 125, 95 * 125));
  EXPECT_EQ(ReadFileBytes(session.folder / "loop_002.wav"), SliceWav(sound, 95 * 125, 192 * 125));
  // The clock stands still, so no refresh falls due between the first and the last slice.
  EXPECT_EQ(session.presenter.presented - presentedBefore, 2 + 2) << "two frames, the first and last slice's progress";
  EXPECT_FALSE(session.Ended());
}

// The shift moves markers but not the length: the single slice starts at -125 and still ends at
// 192 * 125 = 24000, not a tick earlier.
TEST(ExportAllSlices, WithoutMarkersOneFileHoldsTheWholeSound) {
  ExportSession session;
  ExportWithM(session);
  EXPECT_EQ(FilesIn(session.folder), std::vector<std::string>{"loop_000.wav"});
  EXPECT_EQ(ReadFileBytes(session.folder / "loop_000.wav"),
            SliceWav(*session.Editor().sound, -125, 192 * 125));
}

TEST(ExportAllSlices, MarkersAtTheLengthOrTheEndOfTheMarkersAreNoBoundaries) {
  // At 240 BPM this sound is 49,200 ticks long, beyond the last marker position.
  ExportSession session(24600);
  // Twice the tempo gives twice the ticks for the same sound, 24600 becoming 49200. The frame
  // after the change is needed because the length is worked out there.
  session.Editor().layout.bpmWhole = 240;
  session.Frames(1);
  ASSERT_EQ(session.Editor().lengthTicks, 49200);
  // This is the one marker that splits the sound, hence two files and not three.
  session.Editor().layout.markers[24000] = 1;
  session.Editor().layout.markers[MarkerEnd] = 1;
  ExportWithM(session);
  EXPECT_EQ(FilesIn(session.folder), (std::vector<std::string>{"loop_000.wav", "loop_001.wav"}));

  ExportSession shortSound;
  shortSound.Editor().layout.markers[96] = 1;
  shortSound.Editor().layout.markers[192] = 1;  // the length itself
  ExportWithM(shortSound);
  EXPECT_EQ(FilesIn(shortSound.folder), (std::vector<std::string>{"loop_000.wav", "loop_001.wav"}));
}

TEST(ExportAllSlices, SilentSlicesAreStillWrittenAndCounted) {
  ExportSession session;
  // The editor's sound is const, so a copy is muted and loaded in its place.
  SoundClip sound = *session.Editor().sound;
  // Mutes the first 120 ticks: 120 * 125 frames of two entries each. The second slice ends at tick
  // 95, and its tail of 40 ms is 480 frames, less than 4 ticks, so it stays inside the muted part.
  // The third starts there too but runs on into the sound.
  for (std::int32_t i = 0; i < 120 * 125 * 2; i += 2) sound.entries[i] = 0;  // the tail stays in it
  session.LoadSound(sound);
  session.Editor().layout.markers[48] = 1;
  session.Editor().layout.markers[96] = 1;
  ExportWithM(session);
  ASSERT_EQ(FilesIn(session.folder).size(), 3u);
  // 44 bytes are a WAV header with no samples after it.
  EXPECT_EQ(fs::file_size(session.folder / "loop_000.wav"), 44u);
  EXPECT_EQ(fs::file_size(session.folder / "loop_001.wav"), 44u) << "the tail reaches no sound above -48 dB";
  EXPECT_GT(fs::file_size(session.folder / "loop_002.wav"), 44u);
  EXPECT_EQ(session.Last("the notice"), "処理完了\n3 個のファイル：" + (session.folder / "loop").string() + "_000〜002.wav");
}

TEST(ExportAllSlices, QuitStopsAfterTheCurrentSliceAndEndsTheProgram) {
  ExportSession session;
  session.Editor().layout.markers[48] = 1;
  session.Editor().layout.markers[96] = 1;
  // Events are pumped once after each slice too, so the quit arrives when the second slice is
  // already complete on the disk, and the third file is never made.
  session.events.quitAtPump = session.events.pumps + 1 + 2;  // the first frame, then two slices
  ExportWithM(session);
  EXPECT_EQ(FilesIn(session.folder), (std::vector<std::string>{"loop_000.wav", "loop_001.wav"}));
  EXPECT_TRUE(session.Ended());
  EXPECT_EQ(session.dialogs.shown.size(), 1u) << "no notice after the quit";
}

TEST(ExportAllSlices, AnUnwritableFolderIsReportedAndLeavesNoFiles) {
  ExportSession session;
  // A file stands where the folder of the sound should be, so nothing can be
  // created in it, even for root.
  const fs::path notAFolder = session.folder / "gone";
  WriteFileBytes(notAFolder, {1});
  session.LoadSound(SteadySound(192, notAFolder / "loop.wav"));
  session.Editor().layout.markers[48] = 1;
  session.Editor().layout.markers[96] = 1;
  ExportWithM(session);
  EXPECT_EQ(FilesIn(session.folder), std::vector<std::string>{"gone"});
  EXPECT_EQ(session.Last("the failure notice"),
            "3個のファイルを書き込めませんでした。\n最初のファイル：" + (notAFolder / "loop_000.wav").string() +
                "\n理由：" + ReasonBelowAFile());
  EXPECT_EQ(session.dialogs.shown.back().title, "info.");
  EXPECT_FALSE(session.Ended());
}

// Locks as a test holds them: which folders were asked for, and whether
// another export holds them.
struct ScriptedFolderLocks : FolderLocks {
  struct Held : FolderLocks::Held {
    explicit Held(ScriptedFolderLocks& l) : locks(l) { ++locks.held; }
    ~Held() override { --locks.held; }
    ScriptedFolderLocks& locks;
  };
  bool heldElsewhere = false;
  int held = 0;
  std::vector<std::string> asked;
  std::unique_ptr<FolderLocks::Held> Lock(const std::string& folder, bool wait) override {
    asked.push_back(folder + (wait ? " (waits)" : ""));
    if (heldElsewhere) return nullptr;
    return std::make_unique<Held>(*this);
  }
};

// The editor never waits for another export (its window would stand still):
// it says so and writes nothing; otherwise the folder stays locked for the
// slices and is let go before the end notice, which may wait for the user.
TEST(ExportAllSlices, TakesTheFolderOrSaysAnotherExportHoldsIt) {
  for (const bool heldElsewhere : {false, true}) {
    SCOPED_TRACE(heldElsewhere ? "held elsewhere" : "free");
    ExportSession session;
    ScriptedFolderLocks locks;
    locks.heldElsewhere = heldElsewhere;
    session.Services().folderLocks = &locks;
    session.Editor().layout.markers[96] = 1;
    ExportWithM(session);
    const std::string folder = (session.folder / "").string();  // with its separator
    EXPECT_EQ(locks.asked, std::vector<std::string>{folder});
    EXPECT_EQ(locks.held, 0);
    if (heldElsewhere) {
      EXPECT_EQ(session.Last("the refusal"), "別の書き出しがこのフォルダーに書き込んでいるので、\n書き出しませんでした。\n" + folder);
      EXPECT_TRUE(FilesIn(session.folder).empty());
    } else {
      EXPECT_EQ(FilesIn(session.folder), (std::vector<std::string>{"loop_000.wav", "loop_001.wav"}));
    }
  }
}

TEST(ExportAllSlices, AFileThatCannotBeWrittenLeavesNothingAndTheOthersFollow) {
  ExportSession session;
  // The second slice is much the longest (144 of 192 ticks, some 36 KB
  // against 7 KB at most): a file size limit between lets only it find no
  // room, as a disk filling up would.
  session.Editor().layout.markers[24] = 1;
  session.Editor().layout.markers[168] = 1;
  session.Editor().layout.markers[180] = 1;
  // A folder of the name of the third: it cannot be replaced by a file, and is left alone.
  fs::create_directory(session.folder / "loop_002.wav");
  {
    FileSizeLimit limit(20000);
    if (!limit.Active()) GTEST_SKIP() << "no file size limit on this system";
    ExportWithM(session);
  }
  EXPECT_EQ(FilesIn(session.folder), (std::vector<std::string>{"loop_000.wav", "loop_002.wav", "loop_003.wav"}));
  EXPECT_TRUE(fs::is_directory(session.folder / "loop_002.wav"));
  EXPECT_GT(fs::file_size(session.folder / "loop_003.wav"), 44u);
  EXPECT_EQ(session.Last("the failure notice"),
            "2個のファイルを書き込めませんでした。\n最初のファイル：" + (session.folder / "loop_001.wav").string() +
                "\n理由：" + kReasonFileTooLarge);
}

// Keeps every report of the loop.
struct RecordedProgress : SliceExportProgress {
  struct Step {
    int done, total;
    std::string fileName;
    bool written;
  };
  std::vector<Step> steps;
  // Slices are counted from 1, so -1 matches none of them and the export runs to its end.
  int stopAfter = -1;
  // Returning true asks the loop to stop after this slice. The outcome is reduced to a bool, which
  // is enough to check order and success.
  bool AfterSlice(int done, int total, const std::string& fileName, const FileResult& written) override {
    steps.push_back({done, total, fileName, written.Ok()});
    return done == stopAfter;
  }
};

// Calls the loop directly, so there is no question, notice or screen. Markers at 12 and 180 of 192
// ticks make three slices, and the total is 3 from the first report on, so the slices are counted
// before any is written.
TEST(ExportSlices, ReportsEachSliceInOrderWithTheTotal) {
  Session session;
  const fs::path folder = FreshTestFolder();
  session.LoadSound(SteadySound(192, folder / "loop.wav"));
  session.Frames(1);
  session.Editor().layout.markers[12] = 1;
  session.Editor().layout.markers[180] = 1;
  RecordedProgress progress;
  const SliceExportResult result = ExportSlices(session.Editor(), progress);
  ASSERT_EQ(progress.steps.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(progress.steps[i].done, i + 1);
    EXPECT_EQ(progress.steps[i].total, 3);
    EXPECT_TRUE(progress.steps[i].written);
  }
  EXPECT_EQ(progress.steps[2].fileName, (folder / "loop_002.wav").string());
  EXPECT_EQ(result.slicesDone, 3);
  EXPECT_EQ(result.failedCount, 0);
  EXPECT_FALSE(result.stopped);
}

// Turns each presented frame into one entry: the text drawn since the last Present, and the colour
// at the point where the progress text begins. The glyph recorder is emptied here so that the
// texts of two frames do not run together. It is held by reference and must outlive the presenter.
struct RecordingPresenter : Presenter {
  explicit RecordingPresenter(RecordingGlyphs& g) : glyphs(g) {}
  RecordingGlyphs& glyphs;
  std::vector<std::u32string> texts;
  std::vector<std::uint32_t> pixelAtProgress;
  void Present(Framebuffer& frame) override {
    texts.push_back(glyphs.drawn);
    glyphs.drawn.clear();
    pixelAtProgress.push_back(frame.At(320, 40));
  }
};

// Assembled from single ports instead of a Session, so that a presenter of its own can inspect the
// frames. The export is called directly and not through M, which is why the dialogs show just the
// closing notice.
TEST(ExportAllSlices, ProgressIsDrawnOverTheScreenAfterEachSlice) {
  RecordingGlyphs glyphs{GlyphBitmap{1, 1, 0, 11, 6, {255}}};  // a lit pixel on the line's top row
  RecordingPresenter presenter(glyphs);
  ScriptedDialogs dialogs;
  PlatformPorts ports;
  ports.glyphs = &glyphs;
  ports.presenter = &presenter;
  ports.dialogs = &dialogs;
  PlatformServices platform(ports);
  SliceEditor editor;
  ExportProgressScreen screen(editor, platform);
  // The export reports through this pointer, so it is set before the call, and the screen has to
  // live until the call returns.
  platform.editorServices.exportProgress = &screen;
  const fs::path folder = FreshTestFolder();
  editor.sound = std::make_shared<const SoundClip>(SteadySound(192, folder / "loop.wav"));
  // No frame runs in this test, so the length and marker 0 are set by hand.
  editor.lengthTicks = 192;
  editor.layout.markers[0] = 1;
  editor.layout.markers[96] = 1;
  glyphs.drawn.clear();

  EXPECT_FALSE(ExportAllSlices(editor, platform.editorServices));
  // Two slices are the first and the last, and both are shown. Slices in between have to wait
  // until a refresh falls due.
  ASSERT_EQ(presenter.texts.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::u32string progress = i == 0 ? U"処理中：001/002" : U"処理中：002/002";
    const std::u32string& drawn = presenter.texts[i];
    // Both sizes are unsigned, so the subtraction below would wrap around for a shorter text. The
    // rest of the screen is drawn before the progress, so just the end is compared.
    ASSERT_GE(drawn.size(), progress.size());
    EXPECT_TRUE(drawn.compare(drawn.size() - progress.size(), progress.size(), progress) == 0)
        << "the progress is the last text of the frame";
    EXPECT_EQ(presenter.pixelAtProgress[i], 0xFFFFFFFFu) << "its first glyph at (320, 40)";
  }
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "処理完了\n2 個のファイル：" + (folder / "loop").string() + "_000〜001.wav");
}

// Three digits are a minimum width and not a limit: 1295 is written in full. As the extension is
// dropped by length, "amenbreak" loses "reak".
TEST(SliceFileName, DropsTheLastFourCharactersAndNumbersFromZero) {
  EXPECT_EQ(SliceFileName("/loops/amen.wav", 0), "/loops/amen_000.wav");
  EXPECT_EQ(SliceFileName("/loops/amen.ogg", 41), "/loops/amen_041.wav");
  EXPECT_EQ(SliceFileName("/loops/amen.wav", 1295), "/loops/amen_1295.wav");
  EXPECT_EQ(SliceFileName("/loops/amenbreak", 2), "/loops/amenb_002.wav");
  EXPECT_EQ(SliceFileName("ab", 3), "ab_003.wav") << "too short to have an extension";
  const std::string longFolder = "/" + std::string(600, 'x') + "/";
  EXPECT_EQ(SliceFileName(longFolder + "amen.wav", 7), longFolder + "amen_007.wav") << "never cut short";
}

}  // namespace

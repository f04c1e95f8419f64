// The editor on damaged and hostile files: a dropped sound either loads whole
// or leaves no sound and a notice naming it; a save file loaded with Y never
// breaks the editor; neither file is ever changed by being read.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "editor/recovery.h"
#include "support/editor_invariants.h"
#include "ports/key_codes.h"
#include "robustness_support.h"
#include "support/test_files.h"
#include "support/session.h"

using namespace robustness;

namespace {

constexpr int Rate = 22050;

// Every frame after the drop must leave a whole editor.
void DropSurvives(const std::string& caseName, const Bytes& sound, const std::string& extension) {
  SCOPED_TRACE(caseName);
  const auto folder = FreshFolder("editor-" + caseName);
  const auto path = folder / ("song" + extension);
  WriteFileBytes(path, sound);
  Session session;
  // One frame runs before the drop, so the file meets an editor that is already going.
  session.Frames(1);
  session.Drop({path.string()});
  session.Frames(3);
  EXPECT_FALSE(session.Ended());
  EXPECT_EQ(BrokenEditorInvariant(session.Editor()), "");
  // Exactly two outcomes are accepted: no sound and a notice containing the full path, or a sound
  // that carries this path. A half-loaded sound would show up in the invariant check above.
  if (!session.Editor().sound) {
    ASSERT_FALSE(session.dialogs.shown.empty()) << "a refused sound without a notice";
    EXPECT_NE(session.dialogs.shown.back().text.find(path.string()), std::string::npos)
        << "the notice names no file: " << session.dialogs.shown.back().text;
  } else {
    EXPECT_EQ(session.Editor().sound->path, path.string());
  }
  EXPECT_EQ(ReadFileBytes(path), sound) << "the sound was changed";
  std::filesystem::remove_all(folder);
}

TEST(EditorDrop, HostileHeaderFieldsTruncationAndNoise) {
  constexpr std::size_t Offsets[] = {4, 16, 20, 22, 24, 28, 32, 34, 40};
  constexpr std::uint32_t Values[] = {0, 1, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
  for (std::size_t offset : Offsets) {
    // In the canonical WAV header the fields at 20, 22, 32 and 34 take two bytes and the others
    // four. A wrong width would spill into the neighbouring field and damage two at once.
    const int width = offset == 20 || offset == 22 || offset == 32 || offset == 34 ? 2 : 4;
    for (std::uint32_t value : Values) {
      // Built anew for each value, so one field at a time is wrong.
      Bytes wav = CanonicalWav(2, Rate, Rate);
      PutLittleEndian(wav, offset, value, width);
      DropSurvives("field_" + std::to_string(offset) + "_" + std::to_string(value), wav, ".wav");
    }
  }
  const Bytes whole = CanonicalWav(1, Rate, 4000);
  // The header is 44 bytes long: 44 leaves no audio at all, 45 a single byte, and 4001 ends in the
  // middle of a 16-bit sample.
  for (std::size_t length : {0, 3, 12, 30, 44, 45, 4001})
    DropSurvives("cut_" + std::to_string(length), Bytes(whole.begin(), whole.begin() + length), ".wav");
  // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(3);
  for (int round = 0; round < 4; ++round) {
    // The added 1 keeps the noise from being empty; lengths run from 1 to 20000.
    Bytes noise(1 + random() % 20000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    DropSurvives("noise_wav_" + std::to_string(round), noise, ".wav");
    DropSurvives("noise_ogg_" + std::to_string(round), noise, ".ogg");
  }
}

// A FIFO dropped as the sound, or lying where the save file goes: the frame
// goes on at once, with the usual notice for the sound and no save data.
TEST(EditorDrop, AFifoNeverHoldsTheFrame) {
  const auto folder = FreshFolder("editor-fifo");
  // Opening a FIFO for reading normally blocks until a writer opens it, and here no writer is
  // expected, so a plain open would freeze the frame.
  const auto fifo = folder / "fifo.wav";
  ASSERT_TRUE(MakeFifo(fifo));
  const auto sound = folder / "song.wav";
  WriteFileBytes(sound, CanonicalWav(2, Rate, Rate));
  ASSERT_TRUE(MakeFifo(folder / "song.mvl"));
  FifoWatchdog soundWatchdog(fifo, 5);
  FifoWatchdog saveWatchdog(folder / "song.mvl", 5);
  Session session;
  session.Frames(1);
  session.Drop({fifo.string()});
  session.Frames(2);
  EXPECT_FALSE(session.Editor().sound);
  ASSERT_FALSE(session.dialogs.shown.empty());
  EXPECT_EQ(session.dialogs.shown.back().text,
            "サウンドを読み込めませんでした。\n" + fifo.string() + "\n通常のファイルではありません。");
  session.Drop({sound.string()});
  session.Frames(2);
  ASSERT_TRUE(session.Editor().sound);
  // The sound beside it must load normally; the FIFO at the save path simply counts as no saved
  // data.
  EXPECT_FALSE(session.Editor().savedDataExists) << "a FIFO taken for a save file";
  EXPECT_EQ(BrokenEditorInvariant(session.Editor()), "");
  EXPECT_FALSE(soundWatchdog.Fired() || saveWatchdog.Fired()) << "a frame waited for a writer of a FIFO";
}

TEST(EditorLayout, HostileSaveFilesLoadWithoutBreakingTheEditor) {
  const auto folder = FreshFolder("editor-layouts");
  const auto soundPath = folder / "song.wav";
  WriteFileBytes(soundPath, CanonicalWav(2, Rate, 2 * Rate));
  // A save file is 49160 bytes: a 7-byte header, then one byte for each of the 49153 marker
  // positions, 0 to 49152.
  Bytes allFf(49160, 0xFF);
  Bytes headerFf = LayoutFileBytes(120, 0, 40, -4, {48});
  std::fill(headerFf.begin(), headerFf.begin() + 7, 0xFF);
  const std::pair<const char*, Bytes> cases[] = {
      {"bpm_0", LayoutFileBytes(0, 0, 40, -4, {48, 96})},
      {"bpm_65535", LayoutFileBytes(65535, 99, 40, -4, {48, 96, 49152})},
      {"header_ff", headerFf},
      {"all_ff", allFf},
      {"short", Bytes(100, 1)},
      {"long", Bytes(60000, 1)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteFileBytes(folder / "song.mvl", bytes);
    Session session;
    session.Drop({soundPath.string()});
    session.Frames(2);
    ASSERT_TRUE(session.Editor().sound);
    // Whatever its content or length, a regular file at this path counts as saved data, so Y has
    // something to ask about.
    ASSERT_TRUE(session.Editor().savedDataExists);
    // The answer is set before the key, because the question comes up while the frame handling Y
    // is running.
    session.Answer(true);
    session.Tap(key::Y);
    session.Frames(2);
    EXPECT_EQ(BrokenInvariantAfterLayoutLoad(session.Editor()), "");
    ASSERT_FALSE(session.dialogs.shown.empty()) << "Y asked nothing";
    if (std::string(name) == "bpm_0") {
      // A stored BPM of 0 is raised to 30. A fresh editor would not stand at 30, so this also
      // shows that the load took place.
      EXPECT_EQ(session.Editor().layout.bpmWhole, 30) << "the layout was not loaded";
    }
    EXPECT_FALSE(session.Ended());
    EXPECT_EQ(ReadFileBytes(folder / "song.mvl"), bytes) << "the save file was changed";
  }
}

// A huge file (sparse: no disk) dropped as a MIDI file, lying as the save
// file or as the recovery copy is refused by its size: a notice or nothing,
// the layout kept, the session going on.
TEST(HugeFile, SparseFilesOfAHundredGiBLeaveTheEditorWhole) {
  const auto folder = FreshFolder("editor-huge");
  const auto soundPath = folder / "song.wav";
  const auto cache = folder / "cache";
  std::filesystem::create_directories(cache);
  WriteFileBytes(soundPath, CanonicalWav(2, Rate, 2 * Rate));
  const Bytes midiHead = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  const struct {
    const char* name;
    std::filesystem::path huge;
    Bytes head;
    int key;                 // pressed after the sound loaded (0: none)
    std::string notice;      // in the last notice; empty: no box at all
  } cases[] = {
      {"dropped_midi", folder / "huge.mid", midiHead, 0, "ファイルが大きすぎます（64 MiBまで）。"},
      {"save_file", folder / "song.mvl", {}, key::Y, "保存データが大きすぎます（49176バイトまで）。"},
      {"recovery_copy", RecoveryFileName(cache.string(), soundPath.string()), {}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!MakeSparseFile(c.huge, kHundredGiB, c.head)) GTEST_SKIP() << "this file system holds no such file";
    Session session;
    session.Services().recoveryFolder = cache.string();
    session.Drop({soundPath.string()});
    session.Frames(2);
    ASSERT_TRUE(session.Editor().sound);
    session.Editor().layout.markers[48] = 1;
    const SliceLayout before = session.Editor().layout;
    if (std::string(c.name) == "dropped_midi") session.Drop({c.huge.string()});
    if (c.key != 0) {
      session.Answer(true);
      session.Tap(c.key);
    }
    session.Frames(2);
    EXPECT_FALSE(session.Ended());
    EXPECT_TRUE(session.Editor().layout == before) << "the layout changed";
    if (c.notice.empty()) {
      EXPECT_TRUE(session.dialogs.shown.empty()) << session.dialogs.shown.front().text;
    } else {
      ASSERT_FALSE(session.dialogs.shown.empty());
      EXPECT_NE(session.dialogs.shown.back().text.find(c.notice), std::string::npos) << session.dialogs.shown.back().text;
    }
    std::filesystem::remove(c.huge);
  }
}

}  // namespace

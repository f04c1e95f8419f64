/*
 * Drops files on the editor and checks what each drop leaves behind: a usable sound takes the
 * place of the one on screen while markers and BPM stay, and a refused file brings a notice and no
 * other change. The tests write their input into a fresh folder, hand its path to a Session and
 * run frames before they look at the editor. Answers are queued before the key that asks, and the
 * dialogs shown pile up in a list until a test clears it. One test calls ReplaceSound directly,
 * with no platform behind it, and the last follows who still owns the replaced clip.
 */
#include "editor/sound_replacement.h"

#include <gtest/gtest.h>

#include "base/terminal_text.h"
#include "editor/recovery.h"
#include "editor/save_file.h"
#include "editor/status_line.h"
#include "fixtures/midi_fixtures.h"
#include "fixtures/ogg_fixtures.h"
#include "fixtures/wav_fixtures.h"
#include "support/session.h"
#include "support/test_files.h"

namespace {

// One second of 16-bit stereo silence at 44.1 kHz.
std::vector<std::uint8_t> OneSecondWav() { return CanonicalWav(2, 44100, 16, std::vector<std::uint8_t>(176400, 0)); }

TEST(DroppedSound, LoadsAndTheLengthFollows) {
  Session session;
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "beat.wav", OneSecondWav());
  // The save file is all zeros, unlike the marker and the BPM set below, so the checks can tell a
  // layout that stayed on screen from one read out of the file. The drop notices the file and says
  // so, but does not load it.
  WriteFileBytes(folder / "beat.mvl", std::vector<std::uint8_t>(49160, 0));
  session.Editor().layout.markers[96] = 1;
  session.Editor().layout.bpmWhole = 150;

  session.Drop({(folder / "beat.wav").string()});
  session.Frames(1);
  const SliceEditor& editor = session.Editor();
  ASSERT_NE(editor.sound, nullptr);
  EXPECT_EQ(editor.sound->path, (folder / "beat.wav").string());
  EXPECT_EQ(editor.sound->FrameCount(), 44100);
  EXPECT_EQ(editor.lengthTicks, 119);  // 2.5 beats of 48 ticks, less what ÷ 125 truncates
  EXPECT_TRUE(editor.savedDataExists);
  EXPECT_EQ(editor.layout.markers[96], 1) << "markers stay as they were";
  EXPECT_EQ(editor.layout.bpmWhole, 150);
  EXPECT_TRUE(session.dialogs.shown.empty());
  EXPECT_EQ(editor.status.text, OwnSaveFileText()) << "the status line says it has a layout of its own";
}

TEST(DroppedSound, ASoundWithoutASaveFileSaysNothingOfOne) {
  Session session;
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "beat.wav", OneSecondWav());
  session.Drop({(folder / "beat.wav").string()});
  session.Frames(1);
  EXPECT_FALSE(session.Editor().savedDataExists);
  EXPECT_TRUE(session.Editor().status.text.empty());
}

// A chained file whose second link has another rate: the first link is the
// sound, and the notice says what was left out.
TEST(DroppedSound, AChainedOggReadOnlyInPartSaysWhatWasLeftOut) {
  Session session;
  const auto folder = FreshTestFolder();
  const auto chain = folder / "chain.ogg";
  // The second link lasts 33075 / 22050 = 1.5 seconds, the length the notice gives. The frame
  // count expected below comes from the first link alone.
  WriteFileBytes(chain, EncodeChainedOggVorbis({{2, 44100, 44100, 0.3f, 1}, {1, 22050, 33075, 0.3f, 2}},
                                               [](long frame, int) { return (frame % 100) / 400.0f; }));
  session.Drop({chain.string()});
  session.Frames(1);
  ASSERT_NE(session.Editor().sound, nullptr);
  EXPECT_EQ(session.Editor().sound->sampleRate, 44100);
  EXPECT_EQ(session.Editor().sound->FrameCount(), 44100 + 2048);
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text,
            "Ogg Vorbisの2番目からのリンク（22050 Hz・1チャンネル・1.5秒）は最初のリンクと形式が違うため、読み込みませんでした。");
  EXPECT_EQ(session.dialogs.shown[0].title, "info.");
}

// A file that is no usable sound, dropped or handed over by a second start,
// leaves the editor as it was: sound, layout, settings, undo steps,
// proposals, and what Esc keeps afterwards.
TEST(DroppedSound, AFileThatCannotBeUsedChangesNothing) {
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "noise.wav", std::vector<std::uint8_t>(100, 0x5A));
  WriteFileBytes(folder / "header.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  std::filesystem::create_directory(folder / "folder.wav");
  // Two notes, 240 and 480 ticks in, at 480 ticks to the quarter note. Dropped while a sound is
  // open, the MIDI file gives proposals and leaves the sound in place.
  MidiTrackBytes notes;
  notes.NoteOn(240, 36).NoteOffAsZeroVelocity(240, 36).NoteOn(0, 36).End();
  WriteFileBytes(folder / "notes.mid", MidiFileBytes(0, 480, {notes}));
  const struct {
    const char* what;
    std::string path;
  } refused[] = {
      {"a missing file", (folder / "absent.wav").string()},
      {"no sound", (folder / "noise.wav").string()},
      {"a damaged header", (folder / "header.wav").string()},
      {"a folder", (folder / "folder.wav").string()},
      {"a garbage hand-over message", "\x1b[2J\xff\xfe\x01 not a path \x7f"},
  };
  for (const auto& c : refused) {
    // With unsaved work Esc must leave a recovery copy, and after a save it must leave none.
    // Running both shows that a refused drop turns neither state into the other.
    for (const bool unsaved : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (unsaved ? ", unsaved" : ", saved"));
      const auto place = folder / (unsaved ? "unsaved" : "saved");
      // Each of the two places is used again for the next refused file, so the save file or
      // recovery copy of the run before has to go first.
      std::filesystem::remove_all(place);
      std::filesystem::create_directories(place);
      const std::string sound = (place / "beat.wav").string();
      WriteFileBytes(sound, OneSecondWav());
      Session session;
      session.Services().recoveryFolder = (place / "cache").string();
      session.Drop({sound});
      session.Frames(2);
      // These keys give the editor something to lose: Digit2, for one, raises the BPM by one. A
      // drop that reset the editor would then differ from the snapshot taken below.
      session.Tap(key::Up);
      session.Tap(key::Z);
      session.Tap(key::Digit2);
      session.Tap(key::Q);  // a setting: the grid
      session.Drop({(folder / "notes.mid").string()});
      session.Frames(2);
      if (!unsaved) {
        // T asks one question, which takes this answer. It is the single dialog counted below for
        // the saved run; in the unsaved run not even the MIDI drop has shown one.
        session.Answer(true);
        session.Tap(key::T);
      }
      // Without proposals and undo steps the comparisons after the drop would only set empty
      // against empty.
      ASSERT_FALSE(session.Editor().proposals.ticks.empty());
      ASSERT_FALSE(session.Editor().history.undo.empty());
      ASSERT_TRUE(session.dialogs.shown.size() == (unsaved ? 0u : 1u));
      // Cleared so that the count after the drop covers the refusal's notice alone.
      session.dialogs.shown.clear();
      session.Frames(2);  // the last key's step closes
      // A copy, not a reference, because the session goes on working on its own editor.
      const SliceEditor before = session.Editor();

      session.Drop({c.path});
      ASSERT_TRUE(session.Frames(3)) << "the program keeps running";
      SliceEditor after = session.Editor();
      ASSERT_EQ(session.dialogs.shown.size(), 1u);
      // The path as the notice spells it (the garbage message's escapes and bytes written out).
      EXPECT_EQ(session.dialogs.shown[0].text.rfind("サウンドを読み込めませんでした。\n" + TerminalText(c.path) + "\n", 0), 0u)
          << session.dialogs.shown[0].text;
      EXPECT_FALSE(session.dialogs.shown[0].question);
      after.peaks = before.peaks;  // made in the background
      // News on the status line ages while frames run, so it takes no part in the comparison.
      after.status = before.status;
      EXPECT_TRUE(after == before) << "the editor changed";
      // Shared pointers compare by address: this asks for the very same clip, not an equal one
      // read again.
      EXPECT_EQ(after.sound, before.sound);
      EXPECT_EQ(after.history, before.history);
      EXPECT_EQ(after.proposals, before.proposals);

      session.Press(key::Escape);
      EXPECT_FALSE(session.Frames(2)) << "Esc quits";
      session.End();
      const std::string copy = RecoveryFileName((place / "cache").string(), sound);
      EXPECT_EQ(std::filesystem::exists(copy), unsaved);
      if (unsaved) {
        // The copy is as long as a save file, the key made from the sound's path and the session
        // bytes together, so a missing part shows up in the size.
        EXPECT_EQ(ReadFileBytes(copy).size(), SaveFileSize + RecoveryKey(sound).size() + SessionBytes({}).size());
      }
      EXPECT_TRUE(session.warnings.empty());
    }
  }
}

TEST(DroppedSound, TheNoticeSaysWhyEachFileWasRefused) {
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "header.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  WriteFileBytes(folder / "noise.wav", std::vector<std::uint8_t>(100, 0x5A));
  // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds and so the first rate
  // over the limit that the notice names.
  WriteFileBytes(folder / "high.wav", CanonicalWav(2, 0x80000000u, 16, std::vector<std::uint8_t>(16, 0)));
  std::filesystem::create_directory(folder / "folder.wav");
  const struct {
    std::filesystem::path path;
    std::string reason;
  } cases[] = {
      {folder / "absent.wav", "ファイルを開けませんでした。\n理由：No such file or directory"},
      {folder / "header.wav" / "below.wav", "ファイルを開けませんでした。\n理由：" + ReasonBelowAFile()},
      {folder / "folder.wav", "通常のファイルではありません。"},
      {folder / "header.wav", "fmt チャンクが見つかりません。"},
      {folder / "noise.wav", "WAV・Ogg Vorbis・FLAC・AIFF・MP3のどれでもないようです。"},
      {folder / "high.wav", "サンプリングレートが高すぎます。（2147483648 Hz、2147483647 Hzまで）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // A new session for each case: a null sound then means that nothing was loaded, and the one
    // dialog belongs to this file.
    Session session;
    session.Drop({c.path.string()});
    session.Frames(1);
    EXPECT_EQ(session.Editor().sound, nullptr);
    ASSERT_EQ(session.dialogs.shown.size(), 1u);
    EXPECT_EQ(session.dialogs.shown[0].text, "サウンドを読み込めませんでした。\n" + c.path.string() + "\n" + c.reason);
  }
}

// The notice keeps the path on its line, control characters spelled out.
TEST(DroppedSound, TheNoticeSpellsOutControlCharactersInThePath) {
#ifndef _WIN32
  // Windows allows no control characters in file names, so the test is empty there. The file is
  // never created, since the notice of a failed opening is what carries the path.
  const auto folder = FreshTestFolder();
  Session session;
  session.Drop({(folder / "gone\nbeat\x1B.wav").string()});
  session.Frames(1);
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text, "サウンドを読み込めませんでした。\n" + folder.string() +
                                               "/gone\\nbeat\\x1B.wav\nファイルを開けませんでした。\n理由：No such file or directory");
#endif
}

TEST(DroppedSound, WorksWithoutAPlatform) {
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "beat.wav", OneSecondWav());
  SliceEditor editor;
  // With empty ports there is nothing to show a notice on, yet both the load and the refusal below
  // have to run through.
  EditorServices none{PlatformPorts{}};
  ReplaceSound(editor, none, (folder / "beat.wav").string());
  ASSERT_NE(editor.sound, nullptr);
  EXPECT_FALSE(editor.savedDataExists);
  // Holding the first clip keeps its address taken, so the pointer comparison below cannot match a
  // new clip by chance.
  const std::shared_ptr<const SoundClip> loaded = editor.sound;
  ReplaceSound(editor, none, (folder / "absent.wav").string());
  EXPECT_EQ(editor.sound, loaded);
}

}  // namespace

namespace {

// The old record is let go in the frame that replaces it: neither its peak
// summary, nor its onset analysis, nor the pictures kept of it hold it.
TEST(DroppedSound, TheSoundItReplacesIsLetGo) {
  Session session;
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "one.wav", OneSecondWav());
  WriteFileBytes(folder / "two.wav", OneSecondWav());
  session.Drop({(folder / "one.wav").string()});
  session.Frames(1);
  session.Tap(key::D);  // onsets proposed: their analysis holds the sound too
  session.Frames(4);
  // A weak pointer does not count as an owner; a shared_ptr here would itself keep the clip alive
  // and fail the test.
  const std::weak_ptr<const SoundClip> first = session.Editor().sound;
  ASSERT_FALSE(first.expired());
  // The peaks and the analysis must exist before the second drop, or the expiry would say nothing
  // about whether they hold the clip.
  ASSERT_TRUE(session.Editor().peaks);
  ASSERT_TRUE(session.Editor().proposals.analysis);

  session.Drop({(folder / "two.wav").string()});
  session.Frames(1);
  ASSERT_EQ(session.Editor().sound->path, (folder / "two.wav").string());
  EXPECT_TRUE(first.expired()) << "a second owner keeps the first sound";
}

}  // namespace

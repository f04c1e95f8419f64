/*
 * Drives a slice editor by simulated key presses and checks that undo and redo bring back exact
 * earlier states. Each test starts its own session with a loaded sound, a few markers and a save
 * file that differs from them, so history from one test cannot reach another. States are compared
 * as byte snapshots of the layout and settings, or as lists of marked ticks where the painted
 * positions matter. Input only counts as frames pass, so keys are pressed, frames run and keys
 * released before a snapshot is taken.
 */
#include "editor/undo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/save_file.h"
#include "support/marked_ticks.h"
#include "support/session.h"
#include "support/test_files.h"

namespace {

// The save file's bytes of the layout, then the settings an undo also restores.
std::vector<std::uint8_t> EditBytes(const SliceEditor& editor) {
  std::vector<std::uint8_t> bytes = SaveFileBytes(editor.layout);
  for (std::int32_t value : {editor.startNumber, editor.grid, editor.silenceDb, editor.ffNumbering ? 1 : 0,
                             static_cast<std::int32_t>(editor.output.format), editor.shareDuplicates ? 1 : 0}) {
    // Two bytes per value, low byte first, so a negative setting keeps its sign bits: -40 becomes
    // D8 FF. Values that differ by a multiple of 65536 would look equal.
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  return bytes;
}

// A sound of 16 measures beside a save file that holds another layout.
struct UndoSession : Session {
  std::filesystem::path folder = FreshTestFolder();
  UndoSession() {
    // The path has to be set before the clip is moved into the session. The save file shares its
    // stem, loop, and its folder.
    SoundClip clip = SoundLastingTicks(16 * TicksPerMeasure);
    clip.path = (folder / "loop.wav").string();
    LoadSound(std::move(clip));
    SliceLayout saved;
    // Tempo and markers differ from the session's own, so loading this file is a visible change.
    saved.bpmWhole = 133;
    saved.markers[96] = saved.markers[500] = 1;
    WriteFileBytes(folder / "loop.mvl", SaveFileBytes(saved));
    // The file is written after the sound was loaded, so the flag is set by hand.
    Editor().savedDataExists = true;
    // Written straight into the layout, not through keys. The tests need this to be the oldest
    // state: an undo with no steps left must keep both markers.
    Editor().layout.markers[48] = Editor().layout.markers[192] = 1;
    Frames(2);
  }
  void Ctrl(int code) {
    // Ctrl gets a frame of its own before the key, and another after its release, so the key is
    // seen with Ctrl down and the next plain key is not.
    Press(key::LeftCtrl);
    Frames(1);
    Tap(code);
    Release(key::LeftCtrl);
    Frames(1);
  }
  void Undo() { Ctrl(key::Z); }
  void Redo() { Ctrl(key::Y); }
  // Holds a key for `frames` frames, then lets it go.
  void Hold(int code, int frames) {
    Press(code);
    Frames(frames);
    Release(code);
    Frames(1);
  }
};

using Action = std::function<void(UndoSession&)>;

}  // namespace

TEST(Undo, EveryKindOfChangeIsOneStepRestoredByteForByte) {
  struct Case {
    const char* what;
    Action change;
  } cases[] = {
      {"Z sets a marker", [](UndoSession& s) { s.Tap(key::Up); s.Tap(key::Z); }},
      {"Z erases a marker", [](UndoSession& s) { for (int i = 0; i < 4; ++i) s.Tap(key::Up); s.Tap(key::Z); }},
      {"BPM down", [](UndoSession& s) { s.Tap(key::Digit1); }},
      {"BPM up, held", [](UndoSession& s) { s.Hold(key::Digit2, 40); }},
      {"BPM hundredths across the whole part", [](UndoSession& s) { s.Tap(key::Digit3); }},
      {"BPM hundredths up", [](UndoSession& s) { s.Tap(key::Digit4); }},
      {"tail", [](UndoSession& s) { s.Hold(key::Digit5, 30); }},
      {"tail up", [](UndoSession& s) { s.Tap(key::Digit6); }},
      {"shift", [](UndoSession& s) { s.Tap(key::Digit7); }},
      {"shift the other way", [](UndoSession& s) { s.Hold(key::Digit8, 25); }},
      {"start number", [](UndoSession& s) { s.Hold(key::S, 50); }},
      {"grid", [](UndoSession& s) { s.Tap(key::Q); }},
      {"grid finer", [](UndoSession& s) { s.Tap(key::W); }},
      {"silence cut", [](UndoSession& s) { s.Tap(key::E); }},
      {"silence cut up", [](UndoSession& s) { s.Tap(key::R); }},
      {"FF numbering", [](UndoSession& s) { s.Tap(key::Digit0); }},
      {"output format", [](UndoSession& s) { s.Tap(key::O); }},
      {"sharing duplicates", [](UndoSession& s) { s.Tap(key::U); }},
      {"C clears", [](UndoSession& s) { s.Answer(true); s.Tap(key::C); }},
      {"B reads the clipboard",
       [](UndoSession& s) {
         s.clipboard.text = "BMSE ClipBoard Object Data Format\r\n101000000301\r\n101000000961\r\n";
         // The answer is given before the key that asks for it.
         s.Answer(true);
         s.Tap(key::B);
       }},
      {"Y loads the save file", [](UndoSession& s) { s.Answer(true); s.Tap(key::Y); }},
      {"Ctrl+X cuts a measure", [](UndoSession& s) { s.Ctrl(key::X); }},
      {"Ctrl+V pastes a measure",
       [](UndoSession& s) {
         s.Ctrl(key::C);
         s.Press(key::LeftCtrl);
         // The cursor moves on between copy and paste, as a measure pasted over itself would leave
         // the bytes unchanged.
         s.Tap(key::Up);
         s.Release(key::LeftCtrl);
         s.Ctrl(key::V);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UndoSession session;
    const std::vector<std::uint8_t> before = EditBytes(session.Editor());
    c.change(session);
    const std::vector<std::uint8_t> after = EditBytes(session.Editor());
    // Without a real change the undo checks below would pass for a key that does nothing.
    ASSERT_NE(after, before);
    session.Undo();
    EXPECT_EQ(EditBytes(session.Editor()), before);
    session.Redo();
    EXPECT_EQ(EditBytes(session.Editor()), after);
    session.Undo();
    EXPECT_EQ(EditBytes(session.Editor()), before);
    session.Undo();  // nothing older: no change
    EXPECT_EQ(EditBytes(session.Editor()), before);
  }
}

TEST(Undo, AHeldZStrokeIsOneStepAndCtrlZPaintsNothing) {
  UndoSession session;
  const std::vector<int> before = MarkedTicks(session.Editor());
  session.Tap(key::Up);
  session.Press(key::Z);
  session.Frames(2);
  for (int i = 0; i < 6; ++i) session.Tap(key::Up);
  session.Release(key::Z);
  session.Frames(1);
  const std::vector<int> painted = MarkedTicks(session.Editor());
  // Seven Ups of 12 ticks each end at 84. Tick 48 was already marked and stays so: a stroke that
  // begins by setting a marker does not erase those it crosses.
  EXPECT_EQ(painted, (std::vector<int>{0, 12, 24, 36, 48, 60, 72, 84, 192}));
  session.Undo();
  EXPECT_EQ(MarkedTicks(session.Editor()), before);
  session.Redo();
  EXPECT_EQ(MarkedTicks(session.Editor()), painted);
  // Ctrl held, Z held on, the cursor moving: still no painting.
  session.Press(key::LeftCtrl);
  session.Frames(1);
  session.Press(key::Z);
  session.Frames(2);
  session.Release(key::LeftCtrl);
  session.Frames(1);
  session.Tap(key::Up);
  session.Tap(key::Up);
  session.Release(key::Z);
  session.Frames(1);
  // Ctrl+Z took the redone stroke back. Z, still down after Ctrl was let go, must not start a new
  // stroke during the two Ups.
  EXPECT_EQ(MarkedTicks(session.Editor()), before);
}

TEST(Undo, KeepsAtLeastTwoHundredStepsAndANewChangeDropsTheRedo) {
  UndoSession session;
  // Entry i is the state after i changes, so 210 changes give 211 entries.
  std::vector<std::vector<std::uint8_t>> states{EditBytes(session.Editor())};
  for (int i = 0; i < 210; ++i) {
    session.Tap(i % 2 == 0 ? key::Digit6 : key::Digit2);
    states.push_back(EditBytes(session.Editor()));
  }
  // The first undo must give entry 209 and the last one entry 0, the untouched session.
  for (int i = 209; i >= 0; --i) {
    session.Undo();
    ASSERT_EQ(EditBytes(session.Editor()), states[static_cast<std::size_t>(i)]) << "after undo " << 210 - i;
  }
  session.Redo();
  EXPECT_EQ(EditBytes(session.Editor()), states[1]);
  // At this point 209 undone steps could still be redone. The new change must discard them, so the
  // redo below has nothing to do.
  session.Tap(key::Digit1);
  const std::vector<std::uint8_t> latest = EditBytes(session.Editor());
  session.Redo();
  EXPECT_EQ(EditBytes(session.Editor()), latest);
}

TEST(Undo, HeldCtrlZStepsBackRepeatedly) {
  UndoSession session;
  const std::vector<std::uint8_t> start = EditBytes(session.Editor());
  for (int i = 0; i < 5; ++i) session.Tap(key::Digit4);
  session.Press(key::LeftCtrl);
  session.Frames(1);
  // Ctrl is held by hand because the session's Ctrl helper only taps its key. The 40 frames must
  // repeat the undo at least five times, and repeats beyond that find no older step.
  session.Hold(key::Z, 40);
  session.Release(key::LeftCtrl);
  session.Frames(1);
  EXPECT_EQ(EditBytes(session.Editor()), start);
}

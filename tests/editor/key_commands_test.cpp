/*
 * Taps and holds keys in a scripted session and checks what the editor makes of them: steps and
 * limits of number fields, key repeat, cursor moves, marker painting, the measure buffer and the
 * questions put before larger commands. Tables of cases run in a fresh session per case, so none
 * inherits a held key or a changed field. Longer tests keep one session and depend on the order of
 * press, frame and release, since a key is noticed when a frame runs. The expected positions rest
 * on 192 ticks to the measure.
 */
#include "editor/key_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/marked_ticks.h"
#include "support/session.h"

namespace {

const std::string ClearQuestion = "クリアしますか？\n（切断位置データの内容は破棄されます）";
const std::string ExportQuestion = "全データをwavに出力しますか？";
const std::string ToClipboardQuestion =
    "切断位置データをクリップボードにコピーしますか？\n（クリップボードの内容は破棄されます）";
const std::string FromClipboardQuestion =
    "切断位置データにクリップボードの内容をコピーしますか？\n（切断位置データの内容は破棄されます）";

// Besides collecting the texts, this expects each dialog to be a question under the common title,
// so a stray notice fails the calling test too.
std::vector<std::string> QuestionsAsked(const Session& session) {
  std::vector<std::string> texts;
  for (const auto& shown : session.dialogs.shown) {
    EXPECT_TRUE(shown.question);
    EXPECT_EQ(shown.title, "せんたく");
    texts.push_back(shown.text);
  }
  return texts;
}

// Holds a key for `frames` frames after the one that first reads it; returns
// the field's value after each of them.
std::vector<std::int32_t> HoldAndWatch(Session& session, int code, int frames, std::int32_t SliceEditor::*field,
                                       std::uint32_t msPerFrame) {
  // The frame that first reads the key does not act on it yet; the command follows in the next
  // one. That is why the first recorded value already holds the press's own step.
  session.Press(code);
  session.Frames(1, msPerFrame);
  std::vector<std::int32_t> values;
  for (int i = 0; i < frames; ++i) {
    session.Frames(1, msPerFrame);
    values.push_back(session.Editor().*field);
  }
  session.Release(code);
  return values;
}

std::vector<std::int32_t> Changes(std::int32_t start, const std::vector<std::int32_t>& values) {
  std::vector<std::int32_t> steps;
  for (std::int32_t v : values) {
    // Frames without a change are left out, so the result lists the sizes of the steps and not
    // their times: from 1, the values 2, 2, 4 give 1 and 2.
    if (v != start) steps.push_back(v - start);
    start = v;
  }
  return steps;
}

}  // namespace

// These return references so that one table can reach fields of the editor and of its nested
// layout alike; a pointer to a member of SliceEditor cannot name layout.shift.
std::int32_t& Shift(SliceEditor& editor) { return editor.layout.shift; }
std::int32_t& Tail(SliceEditor& editor) { return editor.layout.tailMs; }
std::int32_t& StartNumber(SliceEditor& editor) { return editor.startNumber; }
std::int32_t& Grid(SliceEditor& editor) { return editor.grid; }

TEST(KeyCommands, OneFieldKeysAndTheirBounds) {
  // At a limit the step is dropped and the value stays. The grid alone runs in a ring, where Q
  // goes from 8 to 192 and W from 192 to 8.
  struct Case {
    const char* what;
    std::int32_t& (*field)(SliceEditor&);
    std::int32_t before;
    int code;
    std::int32_t after;
  } cases[] = {
      {"shift down", Shift, -4, key::Digit8, -5},
      {"shift at its low end", Shift, -48, key::Digit8, -48},
      {"shift up", Shift, 47, key::Digit7, 48},
      {"shift at its high end", Shift, 48, key::Digit7, 48},
      {"tail down", Tail, 40, key::Digit5, 39},
      {"tail at 0", Tail, 0, key::Digit5, 0},
      {"tail up", Tail, 999, key::Digit6, 1000},
      {"tail at 1000", Tail, 1000, key::Digit6, 1000},
      {"start number at 1", StartNumber, 1, key::A, 1},
      {"start number at 1295", StartNumber, 1295, key::S, 1295},
      {"start number down", StartNumber, 100, key::A, 99},
      {"grid Q at 8", Grid, 8, key::Q, 192},
      {"grid W at 192", Grid, 192, key::W, 8},
      {"grid Q at 16", Grid, 16, key::Q, 12},
      {"grid W at 16", Grid, 16, key::W, 24},
  };
  for (const Case& c : cases) {
    Session session;
    c.field(session.Editor()) = c.before;
    session.Tap(c.code);
    EXPECT_EQ(c.field(session.Editor()), c.after) << c.what;
  }
}

TEST(KeyCommands, BpmCarriesOnlyAtTheEdgesAndStopsAt30) {
  // Keys 1 and 2 move the whole part, 3 and 4 the hundredths. A carry happens when the hundredths
  // pass an edge: 120.99 goes up to 121.00, and 121.00 down to 120.99. At 30.00 the hundredths
  // still wrap to 99 while the whole part stays, so the step down ends at 30.99.
  struct Case {
    std::int32_t whole, hundredths;
    int code;
    std::int32_t wholeAfter, hundredthsAfter;
  } cases[] = {
      {30, 0, key::Digit3, 30, 99},  // the lower limit holds the whole part alone
      {30, 50, key::Digit1, 30, 50},
      {30, 0, key::Digit1, 30, 0},
      {120, 99, key::Digit4, 121, 0},
      {121, 0, key::Digit3, 120, 99},
      {120, 0, key::Digit2, 121, 0},
      {999, 50, key::Digit2, 1000, 50},  // no upper limit
  };
  for (const Case& c : cases) {
    Session session;
    session.Editor().layout.bpmWhole = c.whole;
    session.Editor().layout.bpmHundredths = c.hundredths;
    session.Tap(c.code);
    EXPECT_EQ(session.Editor().layout.bpmWhole, c.wholeAfter) << c.whole << "." << c.hundredths;
    EXPECT_EQ(session.Editor().layout.bpmHundredths, c.hundredthsAfter) << c.whole << "." << c.hundredths;
  }
}

TEST(KeyCommands, SilenceAndGridWalkTheirRings) {
  // A walk is as long as its ring and ends on the start value, so it shows both the order and that
  // the ring closes. R and W run through the rings of E and Q backwards.
  struct Case {
    std::int32_t SliceEditor::*field;
    std::int32_t start;
    int code;
    std::vector<std::int32_t> walk;
  } cases[] = {
      {&SliceEditor::silenceDb, 0, key::E, {-24, -30, -36, -42, -48, -54, -60, -66, -72, 0}},
      {&SliceEditor::silenceDb, 0, key::R, {-72, -66, -60, -54, -48, -42, -36, -30, -24, 0}},
      {&SliceEditor::grid, 192, key::Q, {64, 48, 32, 24, 16, 12, 8, 192}},
      {&SliceEditor::grid, 192, key::W, {8, 12, 16, 24, 32, 48, 64, 192}},
  };
  for (const Case& c : cases) {
    Session session;
    session.Editor().*c.field = c.start;
    std::vector<std::int32_t> walked;
    for (std::size_t i = 0; i < c.walk.size(); ++i) {
      session.Tap(c.code);
      walked.push_back(session.Editor().*c.field);
    }
    EXPECT_EQ(walked, c.walk);
  }
}

TEST(KeyCommands, GridWithQAndWTogetherGoesBack) {
  Session session;
  session.Press(key::Q);
  session.Tap(key::W);
  // The fresh grid is 16, as its cursor step of 12 ticks in a 192-tick measure shows. W alone
  // leads from there to 24; Q alone would give 12, and Q followed by W would end at 16 again.
  EXPECT_EQ(session.Editor().grid, 24);
  session.Frames(30);  // both still held: first-press only, no repeat
  EXPECT_EQ(session.Editor().grid, 24);
}

TEST(KeyCommands, FfNumberingTogglesOncePerPress) {
  Session session;
  session.Press(key::Digit0);
  // The 40 held frames count as one press. The release then needs a frame of its own before the
  // next tap can count as a new press.
  session.Frames(40);
  EXPECT_TRUE(session.Editor().ffNumbering);
  session.Release(key::Digit0);
  session.Frames(1);
  session.Tap(key::Digit0);
  EXPECT_FALSE(session.Editor().ffNumbering);
}

TEST(KeyCommands, HeldStartNumberAccelerates) {
  Session session;
  // Frames of 17 ms are longer than the 15 ms repeat step, so once the delay is over the key fires
  // in every frame and the run that builds up the acceleration is not broken.
  const auto values = HoldAndWatch(session, key::S, 400, &SliceEditor::startNumber, 17);
  const auto steps = Changes(1, values);
  // The loops below read up to steps[90], so a shorter list has to end the test here. By then the
  // number has risen by 1 + 30 + 60 + 90 = 181 to 182, well short of the limit of 1295.
  ASSERT_GE(steps.size(), 91u);
  EXPECT_EQ(values[0], 2) << "the press itself moves by one";
  EXPECT_EQ(values[10], 2) << "then nothing until 200 ms have passed";
  for (std::size_t i = 1; i <= 30; ++i) EXPECT_EQ(steps[i], 1) << i;
  for (std::size_t i = 31; i <= 60; ++i) EXPECT_EQ(steps[i], 2) << i;
  for (std::size_t i = 61; i <= 90; ++i) EXPECT_EQ(steps[i], 3) << i;
  EXPECT_EQ(values.back(), 1295);
  // HoldAndWatch releases the key without running a frame, so the editor learns of the release
  // here.
  session.Frames(2);
  EXPECT_EQ(session.Editor().startStepCount, 0) << "released: the acceleration starts over";
}

TEST(KeyCommands, StartNumberStepsByOneWhenAFrameGoesWithoutFiring) {
  // With 5 ms frames a held key fires only every third frame, so every
  // firing starts the acceleration over.
  Session session;
  session.Editor().startNumber = 1295;
  const auto values = HoldAndWatch(session, key::A, 600, &SliceEditor::startNumber, 5);
  for (std::int32_t step : Changes(1295, values)) EXPECT_EQ(step, -1);
  // 600 frames of 5 ms make 3000 ms; less the 200 ms delay, at 15 ms a firing, there is room for
  // about 186 steps. The bound of 150 leaves slack and shows that the key kept repeating.
  EXPECT_LT(values.back(), 1295 - 150);
}

TEST(KeyCommands, AWinsOverSAndStopsAt1) {
  Session session;
  session.Editor().startNumber = 10;
  session.Press(key::A);
  session.Tap(key::S);
  // One step down from 10. Had S acted as well, the two steps would have cancelled out.
  EXPECT_EQ(session.Editor().startNumber, 9);
  // A is still down from before; the longer hold runs into the lower limit and stays there.
  const auto values = HoldAndWatch(session, key::A, 200, &SliceEditor::startNumber, 17);
  EXPECT_EQ(values.back(), 1);
}

TEST(KeyCommands, CursorSteps) {
  // At the fresh grid a step is 192 / 16 = 12 ticks. Left and Right move 384 ticks, or 768 with
  // Ctrl. A move past either end stops at it: 96 - 384 gives 0 and 3600 + 384 gives 3840, so the
  // end itself is a valid cursor position.
  struct Case {
    const char* what;
    bool ctrl;
    int code;
    std::int32_t from, to;
  } cases[] = {
      {"Up: one grid step", false, key::Up, 1200, 1212},
      {"Ctrl+Up: one measure", true, key::Up, 1200, 1392},
      {"Down", false, key::Down, 1200, 1188},
      {"Ctrl+Down", true, key::Down, 1200, 1008},
      {"Right: two measures", false, key::Right, 1200, 1584},
      {"Ctrl+Right", true, key::Right, 1200, 1968},
      {"Left", false, key::Left, 1200, 816},
      {"Ctrl+Left", true, key::Left, 1200, 432},
      {"Left near the start", false, key::Left, 96, 0},
      {"Up at the end", false, key::Up, 3840, 3840},
      {"Right past the end", false, key::Right, 3600, 3840},
  };
  for (const Case& c : cases) {
    Session session;
    session.LoadSound(SoundLastingTicks(3840));
    session.Editor().cursor = c.from;
    if (c.ctrl) session.Press(key::LeftCtrl);
    session.Tap(c.code);
    EXPECT_EQ(session.Editor().cursor, c.to) << c.what;
  }
}

TEST(KeyCommands, RightCtrlIsNotCtrl) {
  Session session;
  session.LoadSound(SoundLastingTicks(3840));
  session.Press(key::RightCtrl);
  session.Tap(key::Up);
  EXPECT_EQ(session.Editor().cursor, 12);
  // With the left Ctrl this would copy the measure without asking; the question shows that the
  // plain C command ran.
  session.Tap(key::C);
  EXPECT_EQ(QuestionsAsked(session), std::vector<std::string>{ClearQuestion});
}

TEST(KeyCommands, ZTogglesTheMarkerAtTheCursor) {
  Session session;
  session.LoadSound(SoundLastingTicks(3840));
  session.Editor().cursor = 48;
  session.Tap(key::Z);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 48}));
  session.Tap(key::Z);
  EXPECT_EQ(MarkedTicks(session.Editor()), std::vector<int>{0});
}

TEST(KeyCommands, ZHeldPaintsWhileTheCursorMoves) {
  Session session;
  session.LoadSound(SoundLastingTicks(3840));
  session.Editor().cursor = 48;
  session.Editor().layout.markers[72] = 1;  // painting writes the value of the first stroke, it does not toggle
  session.Press(key::Z);
  session.Frames(2);
  // Three grid steps of 12 take the stroke over 60, 72 and 84. Marker 72 stays set, where a toggle
  // would have removed it.
  for (int i = 0; i < 3; ++i) session.Tap(key::Up);
  session.Frames(1);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 48, 60, 72, 84}));

  // Pressed on a marker, the same strokes erase.
  session.Release(key::Z);
  // Without a frame between release and press the keyboard would not see Z up, and the old setting
  // stroke would go on.
  session.Frames(1);
  session.Editor().cursor = 48;
  session.Frames(1);
  session.Press(key::Z);
  session.Frames(2);
  for (int i = 0; i < 2; ++i) session.Tap(key::Up);
  session.Frames(1);
  // The stroke starts on the marked 48 and so clears 48, 60 and 72; 84 lies beyond its two steps.
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 84}));
}

// Position 0 always carries a marker and cannot be erased, so a stroke that
// starts there sets; a tap there changes nothing and is no undo step.
TEST(KeyCommands, ZHeldFromPositionZeroSets) {
  Session session;
  session.LoadSound(SoundLastingTicks(3840));
  session.Editor().layout.markers[24] = 1;
  // A frame runs before the count is taken, so whatever the direct write of marker 24 adds to the
  // history is already in it.
  session.Frames(1);
  const std::size_t steps = session.Editor().history.undo.size();
  session.Tap(key::Z);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 24}));
  EXPECT_EQ(session.Editor().history.undo.size(), steps);

  session.Press(key::Z);
  session.Frames(2);
  for (int i = 0; i < 3; ++i) session.Tap(key::Up);
  session.Frames(1);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 12, 24, 36}));
}

TEST(KeyCommands, CtrlXThenCtrlVMovesAMeasure) {
  Session session;
  session.LoadSound(SoundLastingTicks(3840));
  SliceEditor& editor = session.Editor();
  // The cursor at 204 lies in the measure from 192 to 383, so the cut takes 192, 240 and 288 and
  // leaves 600 and 676.
  for (int t : {192, 240, 288, 600, 676}) editor.layout.markers[t] = 1;
  editor.cursor = 204;
  session.Press(key::LeftCtrl);
  session.Tap(key::X);
  EXPECT_EQ(MarkedTicks(editor), (std::vector<int>{0, 600, 676}));
  // Ctrl is still held, so an Up moves a whole measure: 204 + 2 × 192 = 588, in the measure that
  // starts at 576.
  session.Tap(key::Up);
  session.Tap(key::Up);
  EXPECT_EQ(editor.cursor, 588);
  session.Tap(key::V);
  // The offsets 0, 48 and 96 are laid down from 576 on. The cursor's own offset of 12 does not
  // count, since cut and paste both work from the measure's start.
  EXPECT_EQ(MarkedTicks(editor), (std::vector<int>{0, 576, 624, 672})) << "old markers of the target replaced";
  EXPECT_TRUE(session.dialogs.shown.empty());
}

TEST(KeyCommands, CtrlCCopiesSilentlyAndCAsksToClear) {
  Session session;
  session.LoadSound(SoundLastingTicks(3840));
  SliceEditor& editor = session.Editor();
  for (int t : {24, 100, 2000}) editor.layout.markers[t] = 1;

  session.Press(key::LeftCtrl);
  session.Tap(key::C);
  EXPECT_TRUE(session.dialogs.shown.empty());
  // The buffer is indexed by tick within the measure. The cursor stands in the first measure, so
  // index and tick agree here, and 2000 lies outside the copy.
  EXPECT_EQ(editor.measureBuffer[24], 1);
  EXPECT_EQ(editor.measureBuffer[100], 1);
  EXPECT_EQ(MarkedTicks(editor), (std::vector<int>{0, 24, 100, 2000}));

  session.Release(key::LeftCtrl);
  session.Answer(false);
  session.Tap(key::C);
  EXPECT_EQ(QuestionsAsked(session), std::vector<std::string>{ClearQuestion});
  EXPECT_EQ(MarkedTicks(editor), (std::vector<int>{0, 24, 100, 2000}));

  session.Answer(true);
  session.Tap(key::C);
  EXPECT_EQ(MarkedTicks(editor), std::vector<int>{0}) << "marker 0 is back before the frame is drawn";
  EXPECT_EQ(editor.measureBuffer[24], 1) << "the measure buffer survives";
}

TEST(KeyCommands, ConfirmedCommandsAskInTheirOrder) {
  Session session;
  session.LoadSound(SoundLastingTicks(3840));
  // All four keys go down before a frame runs, so they are read together. The questions follow the
  // commands' own order and not that of the presses: M is pressed last, yet its export question
  // comes first.
  for (int code : {key::B, key::V, key::C, key::M}) session.Press(code);
  session.Frames(2);
  EXPECT_EQ(QuestionsAsked(session),
            (std::vector<std::string>{ExportQuestion, ClearQuestion, ToClipboardQuestion, FromClipboardQuestion}));
}

TEST(KeyCommands, ExportNeedsASoundAndCtrlSilencesTheQuestions) {
  Session noSound;
  noSound.Tap(key::M);
  EXPECT_TRUE(noSound.dialogs.shown.empty());

  Session withCtrl;
  withCtrl.LoadSound(SoundLastingTicks(3840));
  withCtrl.Press(key::LeftCtrl);
  // C and V are not in this list because with Ctrl they have commands of their own, the copy and
  // paste of a measure.
  for (int code : {key::M, key::B, key::T, key::Y}) withCtrl.Tap(code);
  EXPECT_TRUE(withCtrl.dialogs.shown.empty());
}

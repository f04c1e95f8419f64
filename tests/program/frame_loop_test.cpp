#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "editor/frame_state.h"
#include "program/frame_loop.h"
#include "screen/pixel_checks.h"
#include "support/marked_ticks.h"
#include "support/session.h"

namespace {

SoundClip Clip(std::int32_t rate, std::int32_t bits, std::int32_t channels, std::int64_t entries) {
  SoundClip clip;
  clip.sampleRate = rate;
  clip.bitsPerSample = bits;
  clip.channels = channels;
  // Entries are bytes here, so the largest clip below, 1,905,120,000, still fits 32 bits signed;
  // only the arithmetic on it overflows.
  clip.entryCount = static_cast<std::int32_t>(entries);
  return clip;
}

}  // namespace

// One keyboard update puts the Esc counter at 1, which the loop takes as a new press. The quit
// check comes before events are pumped, so both counters stay 0.
TEST(FrameLoop, EscOnItsFirstFrameEndsBeforeAnythingIsDrawn) {
  Session session;
  session.Press(key::Escape);
  session.Services().keyboard.Update();  // as the end of a frame before the loop would
  FrameLoop(session.Editor(), session.platform);
  EXPECT_EQ(session.presenter.presented, 0);
  EXPECT_EQ(session.events.pumps, 0);
}

TEST(FrameLoop, EscHeldOnIsNotANewQuit) {
  Session session;
  session.Press(key::Escape);
  session.Frames(1);
  // Frames returns false once the loop has ended. Esc was seen by the update closing the first
  // frame, so that frame was still presented and the second never is.
  EXPECT_FALSE(session.Frames(1)) << "the frame after the update that saw Esc ends the loop";
  EXPECT_EQ(session.presenter.presented, 1);
  // Held from before the loop started (counter already past 1): no quit.
  Session held;
  held.Press(key::Escape);
  held.Services().keyboard.Update();
  held.Services().keyboard.Update();
  EXPECT_TRUE(held.Frames(3));
}

TEST(FrameLoop, QuitRequestEndsTheLoopAfterTheFrame) {
  Session session;
  // The request arrives in the third pump, and that frame is finished and presented before the
  // loop stops, which gives 3 and not 2.
  session.events.quitAtPump = 3;
  EXPECT_FALSE(session.Frames(10));
  EXPECT_EQ(session.FramesRun(), 3);
  EXPECT_EQ(session.presenter.presented, 3);
}

TEST(FrameLoop, FreshEditorAfterOneFrame) {
  Session session;
  session.Press(key::Up);
  session.Press(key::Right);
  session.Frames(3);
  const SliceEditor& editor = session.Editor();
  EXPECT_EQ(editor.lengthTicks, 0);
  EXPECT_EQ(editor.cursor, 0) << "no sound: the arrow keys cannot move the cursor";
  // Marker 0 is set even without a sound, so an editor that has run a frame has at least one slice
  // start.
  EXPECT_EQ(MarkedTicks(editor), std::vector<int>{0});
  EXPECT_EQ(session.presenter.presented, 3);
}

// The files of one drop are taken together (several sounds are stems) and
// every slot is emptied, so that a later, smaller drop is read alone.
TEST(FrameLoop, EveryFileOfADropIsTakenAndTheSlotsEmptied) {
  Session session;
  session.Drop({"a.wav", "b.wav", "c.wav"});
  session.Frames(1);
  for (const std::string& slot : session.platform.droppedPaths.slots) EXPECT_EQ(slot, "");
  ASSERT_EQ(session.dialogs.shown.size(), 3u) << "each sound that is not there is said";
  EXPECT_NE(session.dialogs.shown[2].text.find("c.wav"), std::string::npos);
  EXPECT_FALSE(session.Editor().sound);
}

TEST(LengthInTicks, TruncatesInTheFixedOrderIn64Bits) {
  struct Case {
    SoundClip clip;
    std::int32_t bpm100;
    std::int32_t ticks;
  } cases[] = {
      {Clip(44100, 16, 2, 1'764'000), 12000, 960},  // 10 s of 16-bit stereo
      {Clip(44100, 16, 2, 1'764'000), 12050, 964},
      {Clip(1000, 16, 1, 249 * 2), 30000, 30},  // 249 ÷ 125 truncates before the product (not 59)
      // Under 125 frames nothing is truncated first, so its markers still make slices.
      {Clip(1000, 16, 1, 124 * 2), 30000, 29},
      {Clip(1, 16, 2, 100 * 4), 12000, 9600},  // 100 s at 1 Hz
      {Clip(44100, 16, 1, 100 * 2), 12000, 0},  // 2 ms: under a tick
      // Three hours at 300 BPM: entries × 8 and the product both pass 32 bits.
      {Clip(44100, 16, 2, 1'905'120'000), 30000, 2'592'000},
      // 250 s at 300 BPM: the product alone passes 32 bits.
      {Clip(44100, 16, 2, 44100LL * 4 * 250), 30000, 60000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LengthInTicks(c.clip, c.bpm100), c.ticks) << c.clip.entryCount << " entries at " << c.bpm100;
}

TEST(FrameLoop, LengthFollowsTheBpmInTheSameFrame) {
  Session session;
  session.LoadSound(SoundLastingTicks(960));
  session.Frames(1);
  EXPECT_EQ(session.Editor().lengthTicks, 960);
  // The cursor starts on the old end, so it has to be clamped against 952, not 960; 948 is 79 ×
  // 12.
  session.Editor().cursor = 960;
  session.Tap(key::Digit1);  // 119.00: 960 × 11900 ÷ 12000 = 952
  EXPECT_EQ(session.Editor().lengthTicks, 952);
  EXPECT_EQ(session.Editor().cursor, 948) << "pulled back to the shorter sound and snapped to 12 ticks";
}

// Each clip has one zero among rate, bits and channels, so no length can be worked out; the
// previous 77 must survive and the loop must go on.
TEST(FrameLoop, SoundWithoutAFormatKeepsTheLength) {
  for (SoundClip clip : {Clip(0, 16, 2, 4000), Clip(44100, 0, 2, 4000), Clip(44100, 16, 0, 4000)}) {
    Session session;
    session.Editor().lengthTicks = 77;
    session.LoadSound(clip);
    EXPECT_TRUE(session.Frames(2));
    EXPECT_EQ(session.Editor().lengthTicks, 77);
  }
}

// A grid step is 192 ÷ grid ticks: grid 64 gives 3, so 7 falls to 6, and grid 16 gives 12, so 100
// falls to 96. Clamping comes first, or 5000 would snap to a line far past the end.
TEST(FrameLoop, ClampsThenSnapsTheCursor) {
  struct Case {
    std::int32_t length, grid, cursor, after;
  } cases[] = {
      {1000, 16, 7, 0},       // down to the grid line at or below
      {1000, 192, 7, 7},
      {1000, 64, 7, 6},
      {100, 16, 100, 96},     // the end itself is off the grid
      {100, 16, 5000, 96},
      {100, 8, -30, 0},
      {-5, 16, 40, 0},        // the lower bound wins
  };
  for (const Case& c : cases) {
    SliceEditor editor;
    editor.lengthTicks = c.length;
    editor.grid = c.grid;
    editor.cursor = c.cursor;
    ClampAndSnapCursor(editor);
    EXPECT_EQ(editor.cursor, c.after) << c.length << " " << c.grid << " " << c.cursor;
    EXPECT_EQ(editor.layout.markers[0], 1);
  }
}

TEST(FrameLoop, GridChangeSnapsTheCursorInThatFrame) {
  Session session;
  session.LoadSound(SoundLastingTicks(960));
  session.Editor().grid = 192;
  session.Editor().cursor = 7;
  session.Frames(1);
  EXPECT_EQ(session.Editor().cursor, 7);
  // Nothing moves the cursor here; the finer position 7 is no longer on a line once the step is 12
  // ticks, and the next frame alone corrects it.
  session.Editor().grid = 16;
  session.Frames(1);
  EXPECT_EQ(session.Editor().cursor, 0);
}

// Past 256 measures there are no markers: the cursor stops at 49152, and Z and
// the measure commands touch only what the marker array holds.
TEST(FrameLoop, SoundsLongerThan256MeasuresKeepEveryMarkerAccessInside) {
  Session session;
  session.LoadSound(MakeEmptySound(1200, 7000 * 125, 16, 1));  // 70,000 ticks at 120.00
  session.Frames(1);
  EXPECT_EQ(session.Editor().lengthTicks, 70000);
  // Only 52 ticks remain before the last marker position, while the sound itself goes on to 70000,
  // so the stop comes from the marker array and not from the length.
  session.Editor().cursor = 49100;
  session.Press(key::LeftCtrl);
  session.Tap(key::Right);
  EXPECT_EQ(session.Editor().cursor, MarkerEnd);
  session.Release(key::LeftCtrl);
  session.Tap(key::Z);
  EXPECT_EQ(session.Editor().layout.markers[MarkerEnd], 1);

  // Filled with ones so that the cut shows what it wrote: cell 0 takes the marker at MarkerEnd and
  // the other cells must become 0, leaving a count of 1.
  session.Editor().measureBuffer.fill(1);
  session.Press(key::LeftCtrl);
  session.Tap(key::X);  // the last measure holds only its first position
  EXPECT_EQ(session.Editor().layout.markers[MarkerEnd], 0);
  EXPECT_EQ(session.Editor().measureBuffer[0], 1);
  EXPECT_EQ(std::count(session.Editor().measureBuffer.begin(), session.Editor().measureBuffer.end(), 1), 1);
  // A full buffer would set a whole measure of markers, but only its first cell has a place in the
  // array; the rest must be dropped.
  session.Editor().measureBuffer.fill(1);
  session.Tap(key::V);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, MarkerEnd}));
}

TEST(PresentFrame, HandsOverTheFrameSleepsAndClears) {
  ScriptedPresenter presenter;
  ScriptedClock clock;
  // The scripted clock moves by what is slept, so a time of 1 shows that the frame slept.
  clock.sleepAdvances = true;
  PlatformPorts ports;
  ports.presenter = &presenter;
  ports.clock = &clock;
  PlatformServices platform(ports);
  platform.renderer.DrawRect(0xFFFFFFFF, 0, 0, 640, 480);
  PresentFrame(platform);
  EXPECT_EQ(presenter.presented, 1);
  EXPECT_EQ(At(presenter.last, 320, 240), White);
  EXPECT_EQ(clock.now, 1u);
  // The picture must be cleared after it is handed over; cleared earlier, the presenter would have
  // received an empty one.
  EXPECT_TRUE(ChangedPixels(platform.renderer.Frame()).Empty());
}

TEST(PresentFrame, WorksWithoutPorts) {
  // With null ports there is nobody to present to and no clock to sleep on, yet the clearing still
  // has to happen.
  PlatformServices headless{PlatformPorts{}};
  headless.renderer.DrawString(0, 0, "text");
  PresentFrame(headless);
  EXPECT_TRUE(ChangedPixels(headless.renderer.Frame()).Empty());
}

// The headless commands' document is the one a frame without keys leaves, less
// the screen's peak summary: the BPM carried or held at 30, the length at
// the new BPM, the cursor clamped to it and marker 0 set.
TEST(SettleWithoutWindow, LeavesTheEditorAsAFrameWithoutKeysDoesAndDrawsNothing) {
  struct Case {
    const char* what;
    std::int32_t bpmWhole, bpmHundredths, cursor;
  } cases[] = {
      {"hundredths carried up", 119, 100, 0},
      {"hundredths carried down", 121, -1, 0},
      {"BPM below 30", 12, 50, 0},
      {"cursor past the end", 120, 0, 40000},
      {"cursor off the grid", 120, 0, 37},
  };
  auto sound = std::make_shared<const SoundClip>(MakeEmptySound(44100, 44100 * 3, 16, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SliceEditor start;
    start.sound = sound;
    start.layout.bpmWhole = c.bpmWhole;
    start.layout.bpmHundredths = c.bpmHundredths;
    start.layout.markers[0] = 0;
    start.layout.markers[96] = 1;
    start.cursor = c.cursor;
    SliceEditor byFrame = start;
    PlatformServices headless{PlatformPorts{}};
    RunFrame(byFrame, headless);
    SliceEditor settled = start;
    SettleWithoutWindow(settled);
    EXPECT_TRUE(settled.layout == byFrame.layout);
    EXPECT_EQ(settled.lengthTicks, byFrame.lengthTicks);
    EXPECT_EQ(settled.cursor, byFrame.cursor);
    EXPECT_EQ(settled.layout.markers[0], 1);
    EXPECT_FALSE(settled.peaks) << "a summary for a screen that is not there";
    // The headless export settles a document alone, the same way.
    SoundDocument document;
    document.layout = start.layout;
    EXPECT_EQ(SettleDocument(document, *sound), byFrame.lengthTicks);
    EXPECT_TRUE(document.layout == byFrame.layout);
  }
}

// A clipboard that runs out of memory while its text is read (B clears the
// markers before it reads).
struct ClipboardWithoutMemory : Clipboard {
  void SetText(const std::string&) override { throw std::bad_alloc(); }
  std::optional<std::string> GetText() override { throw std::bad_alloc(); }
};

// A failed allocation in a command is a notice: the layout is the one from
// before the command, and the frames go on.
TEST(FrameLoop, AFailedAllocationIsANoticeAndKeepsTheLayout) {
  for (const int key : {key::B, key::V}) {
    SCOPED_TRACE(key);
    Session session;
    session.LoadSound(SoundLastingTicks(960));
    session.Editor().layout.markers[96] = 1;
    session.Frames(1);
    ClipboardWithoutMemory clipboard;
    session.Services().clipboard = &clipboard;
    const SliceLayout before = session.Editor().layout;
    session.Answer(true);
    session.Tap(key);
    EXPECT_TRUE(session.Editor().layout == before);
    ASSERT_FALSE(session.dialogs.shown.empty());
    EXPECT_EQ(session.dialogs.shown.back().text, "メモリが足りません。\n操作を中断しました。");
    EXPECT_TRUE(session.Frames(2));
  }
}

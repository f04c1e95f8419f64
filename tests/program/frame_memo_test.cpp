// An editor at rest presents the pictures kept for its two blink phases
// instead of drawing them again; any change draws anew.
#include "program/frame_memo.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "support/session.h"

namespace {

// RecordingGlyphs notes the text that is drawn, so an empty list after the six frames shows that
// their pictures came from the memo.
TEST(FrameMemo, AnEditorAtRestIsNotDrawnAgainButStillPresented) {
  RecordingGlyphs glyphs;
  Session session(1000, &glyphs);
  session.Frames(2);  // one picture of each blink phase
  // The phase follows the parity of the frame count. The second frame gives one picture and the
  // third the other, so in the loop below even i matches the second frame and odd i the third.
  const Framebuffer cursorShown = session.presenter.last;
  session.Frames(1);
  const Framebuffer cursorHidden = session.presenter.last;
  EXPECT_NE(cursorShown.pixels, cursorHidden.pixels);

  // Drops the text recorded while the first pictures were made, which would otherwise hide whether
  // later frames draw.
  glyphs.drawn.clear();
  const int presented = session.presenter.presented;
  for (int i = 0; i < 6; ++i) {
    session.Frames(1);
    EXPECT_EQ(session.presenter.last.pixels, i % 2 == 0 ? cursorShown.pixels : cursorHidden.pixels) << i;
  }
  EXPECT_EQ(session.presenter.presented, presented + 6) << "every frame is presented";
  EXPECT_TRUE(glyphs.drawn.empty()) << "none of them drawn";

  session.Tap(key::Digit0);  // FF numbering: "OFF" becomes "ON"
  EXPECT_FALSE(glyphs.drawn.empty());
  EXPECT_NE(session.presenter.last.pixels, cursorShown.pixels);
  EXPECT_NE(session.presenter.last.pixels, cursorHidden.pixels);
}

TEST(FrameMemo, KeptForOneEditorPhaseAndSummaryState) {
  SliceEditor editor;
  editor.sound = std::make_shared<const SoundClip>(SoundLastingTicks(960));
  editor.columnWaveform = true;
  editor.peaks = std::make_shared<const SoundPeaks>(editor.sound);
  // Readiness is part of the key, so the summary has to be finished before the next line asks for
  // it.
  editor.peaks->Wait();
  EXPECT_TRUE(FrameMemo::KeyOf(editor, 0).peaksReady) << "the column waveform appears when it is ready";
  EXPECT_EQ(FrameMemo::KeyOf(editor, 3).phase, 1);
  // Written by hand with the summary not ready, although it is by now: PresentKept goes by the key
  // it is given.
  const FrameMemo::Key before{0, false};

  FrameMemo memo;
  ScriptedPresenter presenter;
  Framebuffer picture;
  memo.Keep(editor, before, picture);
  EXPECT_FALSE(memo.PresentKept(editor, {0, true}, presenter)) << "kept before the summary was ready";
  EXPECT_TRUE(memo.PresentKept(editor, before, presenter));
  EXPECT_FALSE(memo.PresentKept(editor, {1, false}, presenter)) << "nothing kept for the other phase";
  SliceEditor moved = editor;
  moved.cursor = 12;
  EXPECT_FALSE(memo.PresentKept(moved, before, presenter)) << "another editor";
  // Of the four PresentKept calls one matched; a refused call must present nothing, as its caller
  // then draws and presents the frame itself.
  EXPECT_EQ(presenter.presented, 1);
}

// A presenter that takes the pixels it is given, as the port allows.
struct TakingPresenter : Presenter {
  int presented = 0;
  // The frame comes by reference to non-const, so the swap really removes the pixels from whoever
  // owns them and leaves those of a new Framebuffer.
  void Present(Framebuffer& frame) override {
    ++presented;
    Framebuffer taken;
    std::swap(taken.pixels, frame.pixels);
  }
};

TEST(FrameMemo, APresenterThatTakesThePixelsLeavesNothingKept) {
  FrameMemo memo;
  TakingPresenter presenter;
  const SliceEditor editor;
  memo.Keep(editor, {0, false}, Framebuffer{});
  EXPECT_TRUE(memo.PresentKept(editor, {0, false}, presenter));
  // Editor and key are the same as in the call before, so only the loss of the pixels can cause
  // this refusal.
  EXPECT_FALSE(memo.PresentKept(editor, {0, false}, presenter)) << "its pixels are gone: draw again";
  EXPECT_EQ(presenter.presented, 1);
}

}  // namespace

// The status line: news that needs no answer, fading after a few seconds.
#include "editor/status_line.h"

#include <gtest/gtest.h>

#include "support/session.h"
#include "support/test_files.h"

namespace {

// A session with a 960-tick clip already loaded. The folder is a member with an initializer, so it
// exists before the constructor body builds the clip's path from it.
struct StatusSession : Session {
  std::filesystem::path folder = FreshTestFolder();
  StatusSession() {
    SoundClip clip = SoundLastingTicks(960);
    clip.path = (folder / "loop.wav").string();
    LoadSound(std::move(clip));
    Frames(1);
  }
  // Refers to the live status line, so every call sees the state after the latest frame.
  const StatusLine& Status() { return Editor().status; }
};

TEST(StatusLine, VTellsHowManyObjectsWentOnTheClipboard) {
  StatusSession session;
  // The slice at tick 0 counts too: objects at 0, 48 and 500 make three.
  session.Editor().layout.markers[48] = 1;
  session.Editor().layout.markers[500] = 1;
  session.Editor().layout.markers[MarkerEnd] = 1;  // the end position is never an object
  session.Answer(true);
  session.Tap(key::V);
  EXPECT_EQ(session.Status().text, "3 個のオブジェクトをクリップボードに書き出しました");
  EXPECT_EQ(session.dialogs.shown.size(), 1u) << "the question only: no box for the news";

  session.Answer(false);
  session.Tap(key::V);
  // 300 frames of 17 ms are 5100 ms, enough for any earlier text to be gone, so the empty line
  // below speaks for the last V alone.
  session.Frames(300);
  session.Tap(key::V);
  EXPECT_TRUE(session.Status().text.empty()) << "nothing copied, nothing said";
}

TEST(StatusLine, TTellsWhereTheLayoutWasSaved) {
  StatusSession session;
  session.Answer(true);
  session.Tap(key::T);
  EXPECT_EQ(session.Status().text, "保存しました：" + (session.folder / "loop.mvl").string());

  // A second session, so that the text of the first save cannot linger into this check.
  StatusSession refused;
  refused.Answer(false);
  refused.Tap(key::T);
  EXPECT_TRUE(refused.Status().text.empty());
}

TEST(StatusLine, FullForThreeSecondsThenFadingOverOne) {
  StatusSession session;
  session.Answer(true);
  session.Tap(key::V);  // shown in the second frame of the tap, then one more frame of 17 ms
  ASSERT_FALSE(session.Status().text.empty());
  const std::uint32_t shownAt = session.Status().shownAtMs;
  // Past 3000 ms the strength falls in a straight line to nothing at 4000: at 3500 it is 255 * 500
  // / 1000 = 127, at 3900 it is 25, both rounded down.
  struct Step {
    std::uint32_t ageMs;
    int strength;  // -1: gone
  } steps[] = {{1000, 255}, {3000, 255}, {3500, 127}, {3900, 25}, {4000, -1}};
  for (const Step& step : steps) {
    // The frame moves the clock on by its own length, so the clock is set that much early and the
    // line is drawn at exactly the age wanted.
    session.clock.now = shownAt + step.ageMs - Session::DefaultMsPerFrame;
    session.Frames(1);
    if (step.strength < 0) {
      EXPECT_TRUE(session.Status().text.empty()) << step.ageMs;
    } else {
      EXPECT_EQ(session.Status().strength, step.strength) << step.ageMs;
    }
  }
}

TEST(StatusLine, Texts) {
  // The last number is the count less one, padded to three digits: 64 files end at 063, 1001 files
  // at 1000.
  EXPECT_EQ(ExportedFilesText("/music/loop.wav", 64), "64 個のファイル：/music/loop_000〜063.wav");
  EXPECT_EQ(ExportedFilesText("/music/loop.ogg", 1), "1 個のファイル：/music/loop_000.wav");
  EXPECT_EQ(ExportedFilesText("/music/loop.wav", 0), "");
  EXPECT_EQ(ExportedFilesText("/music/loop.wav", 1001), "1001 個のファイル：/music/loop_000〜1000.wav");
  EXPECT_EQ(CopiedObjectsText(0), "0 個のオブジェクトをクリップボードに書き出しました");
  // A name keeps to its line: the status line shows only the first one.
  EXPECT_EQ(ExportedFilesText("/music/a\nb.wav", 2), "2 個のファイル：/music/a\\nb_000〜001.wav");
  EXPECT_EQ(SavedLayoutText("/music/a\r\x1B.mvl"), "保存しました：/music/a\\r\\x1B.mvl");
}

}  // namespace

// The screen as the frame loop presents it.
#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "support/session.h"

TEST(ScreenFrames, EachFramePresentsTheScreenAndTheCursorBlinks) {
  Session session;
  ASSERT_TRUE(session.Frames(1));
  EXPECT_EQ(session.presenter.presented, 1);
  EXPECT_EQ(At(session.presenter.last, 130, 300), (Rgb{64, 0, 0}));
  EXPECT_EQ(At(session.presenter.last, 130, 473), (Rgb{255, 0, 255})) << "cursor on the first frame";

  ASSERT_TRUE(session.Frames(1));
  EXPECT_EQ(At(session.presenter.last, 130, 473), Black) << "and off on the next";
  EXPECT_TRUE(ChangedPixels(session.platform.renderer.Frame()).Empty()) << "the next frame starts black";
}

TEST(ScreenFrames, TheCursorMovesWithTheSound) {
  Session session;
  session.LoadSound(SoundLastingTicks(6144 * 2));
  session.Editor().cursor = 6144 + 384 + 12;
  ASSERT_TRUE(session.Frames(1));
  // Page 2, column 1, 12 ticks up: the tint and the grid reach the whole page.
  EXPECT_EQ(At(session.presenter.last, 160, 300), (Rgb{64, 0, 0}));
  EXPECT_EQ(At(session.presenter.last, 160, 460), (Rgb{255, 64, 255})) << "cursor over a grid line";
}

/*
 * Checks that an Escape already read when the loop starts ends it undrawn, and what state one
 * ordinary frame leaves behind.
 */
#include <gtest/gtest.h>

#include "editor/run_editor.h"
#include "support/session.h"

TEST(FrameLoop, EscOnItsFirstFrameEndsBeforeAnythingIsDrawn) {
  Session session;
  session.Press(key::Escape);
  session.platform.keyboard.Update();  // as the end of a frame before the loop would
  FrameLoop(session.Editor());
  EXPECT_EQ(session.presenter.presented, 0);
  EXPECT_EQ(session.events.pumps, 0);
}

TEST(FrameLoop, FreshEditorAfterOneFrame) {
  Session session;
  session.Frames(1);
  const SliceEditor& editor = session.Editor();
  EXPECT_EQ(editor.lengthTicks, 0);
  EXPECT_EQ(editor.cursor, 0);
  EXPECT_EQ(editor.markers[0], 1);
  // With the check above, a count of one means that no tick but 0 holds a 1.
  EXPECT_EQ(std::count(editor.markers.begin(), editor.markers.end(), 1), 1);
  EXPECT_EQ(session.presenter.presented, 1);
}

/*
 * Checks which video drivers are refused because their window would be invisible, and how the
 * message for a missing window is worded.
 */
#include "program/window_check.h"

#include <gtest/gtest.h>

// Without a display the windowing library starts a driver that shows
// nothing; the editor would then run unseen until killed.
TEST(WindowCheck, ADriverThatShowsNothingIsTakenOnlyWhenAskedForByName) {
  struct Case {
    std::string driver;
    std::string requested;
    bool refused;
  } cases[] = {
      {"x11", "", false},
      {"wayland", "", false},
      {"KMSDRM", "", false},
      {"windows", "", false},
      {"offscreen", "", true},
      {"dummy", "", true},
      {"evdev", "", true},
      {"offscreen", "x11", true},
      {"offscreen", "offscreen2", true},
      {"offscreen", "offscreen", false},
      {"dummy", "DUMMY", false},
      {"dummy", "x11,dummy", false},
      {"evdev", "evdev,x11", false},
      {"x11", "x11", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver + " with SDL_VIDEODRIVER=" + c.requested);
    // The request is a comma-separated list compared by whole names without regard to case:
    // "DUMMY" allows dummy, "x11,dummy" does too, but "offscreen2" does not allow offscreen.
    const std::optional<std::string> reason = InvisibleDriverReason(c.driver, c.requested);
    EXPECT_EQ(reason.has_value(), c.refused);
    if (reason) {
      // A refusal has to quote the driver's name, so the user can tell what was picked.
      EXPECT_NE(reason->find("\"" + c.driver + "\""), std::string::npos) << *reason;
    }
  }
}

TEST(WindowCheck, TheMessageGivesTheReasonAndTheWayOut) {
  EXPECT_EQ(NoWindowMessage("x11 not available"),
            "morvelanii: cannot open a window: x11 not available; run it in a desktop session, or use --export\n");
}

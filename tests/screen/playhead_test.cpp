// The play-head of the playback from the cursor, at the row of the tick heard.
#include "screen/playhead.h"

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "support/session.h"

namespace {

constexpr Rgb Playhead{255, 208, 64};

// Rec. 601 luma, 0 to 255.
int Luma(const Rgb& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

TEST(Playhead, DrawnAtTheRowOfTheTickHeard) {
  Session session;
  session.LoadSound(SoundLastingTicks(6144 * 2));
  session.Frames(1);
  session.Editor().cursor = 384;
  session.Tap(key::Space);
  const Framebuffer& frame = session.presenter.last;
  struct Step {
    std::int64_t heard;  // frames after the cursor's frame, (384 - 1) × 125
    int x, y;            // a pixel of the line, or y = -1 for none on this page
  } steps[] = {
      {1000, 152, 464},                   // tick 392: column 1, 8 rows up, in the cursor's measure block
      {1000, 183, 464},                   // across the whole column
      {125 * 400, 200, 472 - 16},         // tick 784: column 2
      {125 * (6144 - 384), 0, -1},        // tick 6144: the next page
  };
  for (const Step& step : steps) {
    session.voice.heard = step.heard;
    session.Frames(1);
    if (step.y < 0) {
      for (int y = 88; y <= 472; ++y) EXPECT_NE(At(frame, 130, y), Playhead) << "row " << y;
      continue;
    }
    // Two rows: the tick's and the one above it.
    EXPECT_EQ(At(frame, step.x, step.y), Playhead) << step.heard;
    EXPECT_EQ(At(frame, step.x, step.y - 1), Playhead) << step.heard;
    EXPECT_NE(At(frame, step.x, step.y - 2), Playhead) << step.heard;
    EXPECT_NE(At(frame, step.x, step.y + 1), Playhead) << step.heard;
  }
  // Over the red block of the cursor's measure it is far brighter than its rows around it.
  session.voice.heard = 1000;
  session.Frames(1);
  EXPECT_GE(Luma(At(frame, 170, 464)), 180);
  EXPECT_GE(Luma(At(frame, 170, 464)) - Luma(At(frame, 170, 466)), 120) << At(frame, 170, 466);

  session.Tap(key::Space);
  session.voice.heard = 1000;
  session.Frames(1);
  EXPECT_NE(At(frame, 152, 464), Playhead) << "gone once stopped";
}

}  // namespace

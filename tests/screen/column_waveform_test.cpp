// Key 9's waveform inside the columns: one row per tick, bars at the rows of their ticks.
#include "screen/column_waveform.h"

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "support/session.h"

namespace {

constexpr Rgb Wave{0x40, 0x20, 0x40};

// 125 frames per tick at 120.00 BPM; the fresh shift (-4 quarter ticks) maps
// tick t to frame (t - 1) × 125. A full-scale click on the first frame of each given tick.
SoundClip ClicksAtTicks(std::initializer_list<int> ticks, int channel = 0, int channels = 1) {
  // 1,536,000 frames are 12,288 ticks of 125, two pages of 6144, so the second page has sound
  // behind it too.
  SoundClip sound = MakeEmptySound(12000, std::int64_t{6144} * 2 * 125, 16, channels);
  // Tick 207 lands on frame 206 × 125 = 25,750. Ticks start at 1 here, as tick 0 would give a
  // negative frame.
  for (int tick : ticks) sound.entries[sound.EntryIndex(std::int64_t{tick - 1} * 125, channel)] = 32767;
  return sound;
}

void ShowColumnWaveform(Session& session) {
  session.Frames(1);
  session.Tap(key::Digit9);
  ASSERT_TRUE(session.Editor().columnWaveform);
  // Bars are drawn only once the peak summary is ready, so wait for it and then show one more
  // frame; without the wait the pixel checks would depend on timing.
  ASSERT_NE(session.Editor().peaks->Wait(), nullptr);
  session.Frames(1);
}

struct Row {
  int x, y;  // the column's centre and the tick's row
};

TEST(ColumnWaveform, KeyNineTogglesTheViewAndBarsSitOnTheRowsOfTheirTicks) {
  Session session;
  session.LoadSound(ClicksAtTicks({207, 384 + 100, 6144 - 2}));
  session.Frames(2);
  // A reference, so each check below sees the newest frame and not the one shown at this point.
  const Framebuffer& frame = session.presenter.last;
  EXPECT_EQ(At(frame, 136, 265), Black) << "the horizontal waveform by default";

  ShowColumnWaveform(session);
  // Tick 207: column 0, row 472 - 207; tick 484: column 1, row 472 - 100; tick 6142: the last column, row 90.
  for (const Row& row : {Row{136, 265}, Row{168, 372}, Row{616, 90}}) {
    EXPECT_EQ(At(frame, row.x, row.y), Wave) << row.x << "," << row.y;
    EXPECT_EQ(At(frame, row.x - 15, row.y), Wave) << "a full-scale bar fills the column";
    EXPECT_EQ(At(frame, row.x + 15, row.y), Wave);
    EXPECT_EQ(At(frame, row.x, row.y - 1), Black) << "the next tick is silent";
    EXPECT_EQ(At(frame, row.x, row.y + 1), Black) << "the tick before is silent";
  }
  EXPECT_EQ(At(frame, 120, 265), White) << "the column line stays";

  session.Tap(key::Digit9);
  EXPECT_FALSE(session.Editor().columnWaveform);
  EXPECT_EQ(At(frame, 136, 265), Black) << "back to the horizontal waveform";
}

TEST(ColumnWaveform, BarsFollowTheBpmAndEveryChannel) {
  Session session;
  // With the left channel silent, a bar appears only if the peak is taken over both channels.
  session.LoadSound(ClicksAtTicks({207}, 1, 2));  // the right channel only
  ShowColumnWaveform(session);
  EXPECT_EQ(At(session.presenter.last, 136, 265), Wave);

  // At 240 BPM a tick is 62.5 frames: the click's frame 25750 lies in tick 413, column 1, row 472 - 29.
  session.Editor().layout.bpmWhole = 240;
  session.Frames(1);
  EXPECT_EQ(At(session.presenter.last, 136, 265), Black);
  // 25,750 / 62.5 = 412, plus 1 for the shift, is tick 413. That is 29 ticks into column 1, so row
  // 443.
  EXPECT_EQ(At(session.presenter.last, 168, 443), Wave);
  EXPECT_EQ(At(session.presenter.last, 168, 442), Black);
  EXPECT_EQ(At(session.presenter.last, 168, 444), Black);
}

TEST(ColumnWaveform, BarWidthFollowsThePeak) {
  struct Case {
    int value;
    int halfWidth;  // -1: no bar
  } cases[] = {{32767, 15}, {-32768, 15}, {16384, 8}, {-1100, 1}, {1, 0}, {0, -1}};
  for (const Case& c : cases) {
    SoundClip sound = ClicksAtTicks({});
    // Frame 25,810 lies in the middle of tick 207, which covers 25,750 to 25,874, so looking at a
    // tick's first frame alone would miss it.
    sound.entries[sound.EntryIndex(206 * 125 + 60, 0)] = c.value;
    Session session;
    session.LoadSound(std::move(sound));
    ShowColumnWaveform(session);
    const Framebuffer& frame = session.presenter.last;
    for (int dx = -16; dx <= 16; ++dx) {
      const bool inBar = c.halfWidth >= 0 && dx >= -c.halfWidth && dx <= c.halfWidth;
      if (dx == -16 || dx == 16) continue;  // the column lines
      EXPECT_EQ(At(frame, 136 + dx, 265), inBar ? Wave : Black) << c.value << " at dx " << dx;
    }
  }
}

TEST(ColumnWaveform, BarsAreWorkedOutOnlyWhenThePageBpmOrShiftChange) {
  Session session;
  session.LoadSound(ClicksAtTicks({207}));
  ShowColumnWaveform(session);
  const ColumnWaveCache& cache = session.platform.columnWaveCache;
  const int start = cache.Computations();
  // One computation, although several frames have been shown by now.
  EXPECT_EQ(start, 1);
  session.Frames(5);
  session.Tap(key::Up);
  session.Tap(key::Z);
  EXPECT_EQ(cache.Computations(), start) << "frames, cursor moves and markers in the page reuse the bars";

  struct Step {
    int key;
    const char* what;
  } steps[] = {{key::Digit2, "BPM"}, {key::Digit8, "shift"}, {key::Right, "cursor in the same page"}};
  int expected = start;
  for (const Step& step : steps) {
    session.Tap(step.key);
    // The right key moves the cursor within the page, so the count must stay where it was.
    if (step.key != key::Right) ++expected;
    EXPECT_EQ(cache.Computations(), expected) << step.what;
  }
  // The first page covers ticks 0 to 6143, so 6144 is the first tick beyond it.
  session.Editor().cursor = 6144;  // the next page
  session.Frames(1);
  EXPECT_EQ(cache.Computations(), expected + 1) << "page";
}

TEST(ColumnWaveform, NothingDrawnUntilTheSummaryIsReady) {
  SliceEditor editor;
  editor.sound = std::make_shared<const SoundClip>(ClicksAtTicks({207}));
  editor.columnWaveform = true;
  ScreenRenderer renderer(nullptr);
  DrawColumnWaveform(renderer, editor, 0, nullptr);
  EXPECT_TRUE(ChangedPixels(renderer.Frame()).Empty()) << "no summary yet";
  editor.peaks = std::make_shared<const SoundPeaks>(editor.sound);
  // Without this wait the second draw could come before the summary is ready and again draw
  // nothing.
  editor.peaks->Wait();
  DrawColumnWaveform(renderer, editor, 0, nullptr);
  EXPECT_EQ(At(renderer.Frame(), 136, 265), Wave) << "without a cache, worked out for the frame";
}

}  // namespace

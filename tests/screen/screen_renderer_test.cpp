/*
 * Draws rectangles and text straight into a ScreenRenderer and measures the result, mostly as the
 * box and count of pixels that are no longer black. The rectangle tests cover clipping, blending,
 * drawing order and turning; the text tests use box glyphs of known size, so pen positions can be
 * read from lit columns. The frame starts black and drawings add up in it, so a test that measures
 * several pictures calls BeginFrame between them. The blend mode lasts until it is set again.
 */
#include "screen/screen_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "box_glyphs.h"
#include "pixel_checks.h"
#include "support/scripted_ports.h"

namespace {

struct Renderer : testing::Test {
  BoxGlyphs glyphs;
  // Holds the address of glyphs, which therefore has to be declared above it.
  ScreenRenderer renderer{&glyphs};
  const Framebuffer& frame() const { return renderer.Frame(); }
};

TEST_F(Renderer, RectangleCoversExactlyItsColumnsAndRows) {
  renderer.DrawRect(0xFFFFFFFF, 120, 88, 1, 384);
  const PixelBox box = ChangedPixels(frame());
  EXPECT_EQ(box.left, 120);
  EXPECT_EQ(box.right, 120);
  EXPECT_EQ(box.top, 88);
  EXPECT_EQ(box.bottom, 471);
  EXPECT_EQ(box.count, 384);
  EXPECT_EQ(At(frame(), 120, 200), White);
}

TEST_F(Renderer, RectanglesAreClippedToTheBuffer) {
  struct Case {
    int x, y, w, h;
    // In the order left, top, right, bottom, count, with inclusive edges: x = -10 and width 12
    // leave columns 0 and 1, y = -5 and height 7 leave rows 0 and 1, so 4 pixels.
    PixelBox expected;
  } cases[] = {
      {632, 100, 32, 1, {632, 100, 639, 100, 8}},
      {-10, -5, 12, 7, {0, 0, 1, 1, 4}},
      {630, 470, 100, 100, {630, 470, 639, 479, 100}},
      {-100, 0, 10000, 1, {0, 0, 639, 0, 640}},
      {2147483000, 0, 2000, 1, {}},  // edges past the int range
      {640, 0, 5, 5, {}},
      {0, 480, 5, 5, {}},
  };
  for (const Case& c : cases) {
    // Without a black start, the pixels of the previous case would be counted in this one.
    renderer.BeginFrame();
    renderer.DrawRect(0xFFFFFFFF, c.x, c.y, c.w, c.h);
    const PixelBox box = ChangedPixels(frame());
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_EQ(box.count, c.expected.count);
    if (c.expected.count == 0) continue;
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.right, c.expected.right);
    EXPECT_EQ(box.bottom, c.expected.bottom);
  }
}

TEST_F(Renderer, EmptyOrNegativeSizesDrawNothing) {
  // The pair of two negative sizes matters because its product is positive, so a check of the area
  // alone would let it through.
  const int sizes[][2] = {{0, 1}, {-32, 1}, {32, 0}, {32, -1}, {-5, -5}};
  // Angle 0 and a real turn are both tried, since an empty size must draw nothing either way.
  for (const double angle : {0.0, 30.0}) {
    for (const auto& size : sizes) {
      renderer.DrawRect(0xFFFFFFFF, 100, 100, size[0], size[1], angle);
      EXPECT_TRUE(ChangedPixels(frame()).Empty()) << size[0] << "x" << size[1] << " at " << angle;
    }
  }
}

TEST_F(Renderer, BlendsChannelByChannel) {
  // Normal mode mixes by alpha: red at 0x40 over white leaves green at 255 × (255 - 64) ÷ 255 =
  // 191. Additive mode adds the colour scaled by its alpha and stops at 255: 16 + 255 × 128 ÷ 255
  // = 144.
  struct Case {
    BlendMode mode;
    std::uint32_t dest, colour;
    Rgb expected;
  } cases[] = {
      {BlendNormal, 0xFF000000, 0x40FF0000, {64, 0, 0}},
      {BlendNormal, 0xFFFFFFFF, 0x40FF0000, {255, 191, 191}},
      {BlendNormal, 0xFF102030, 0xFF405060, {0x40, 0x50, 0x60}},
      {BlendNormal, 0xFF102030, 0x00FFFFFF, {0x10, 0x20, 0x30}},
      {BlendNormal, 0xFF000000, 0x80FFFFFF, {128, 128, 128}},
      {BlendAdditive, 0xFF000000, 0xFFFF00FF, {255, 0, 255}},
      {BlendAdditive, 0xFFFFFFFF, 0xFFFF00FF, {255, 255, 255}},
      {BlendAdditive, 0xFF00FFFF, 0xFFFF00FF, {255, 255, 255}},
      {BlendAdditive, 0xFF400000, 0xFFFF00FF, {255, 0, 255}},
      {BlendAdditive, 0xFF101010, 0x80FF0000, {16 + 128, 16, 16}},
      {BlendAdditive, 0xFF101010, 0x00FF0000, {16, 16, 16}},
  };
  for (const Case& c : cases) {
    // The background colours are opaque, so drawn in normal mode they replace what the previous
    // case left and no new frame is needed.
    renderer.SetBlendMode(BlendNormal);
    renderer.DrawRect(c.dest, 10, 10, 3, 2);
    renderer.SetBlendMode(c.mode);
    renderer.DrawRect(c.colour, 10, 10, 3, 2);
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " onto " << c.dest << " mode " << c.mode);
    EXPECT_EQ(At(frame(), 10, 10), c.expected);
    // The corner opposite (10, 10) of the 3 × 2 rectangle.
    EXPECT_EQ(At(frame(), 12, 11), c.expected);
    EXPECT_EQ(frame().At(11, 10) >> 24, 0xFFu) << "the frame stays opaque";
  }
}

TEST_F(Renderer, LaterRectanglesLieOverEarlierOnes) {
  renderer.DrawRect(0xFF00FF00, 0, 0, 10, 10);
  renderer.DrawRect(0xFFFF0000, 5, 5, 10, 10);
  EXPECT_EQ(At(frame(), 6, 6), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(frame(), 4, 4), (Rgb{0, 255, 0}));
}

TEST_F(Renderer, QuarterTurnSwapsTheSidesAboutTheCentre) {
  renderer.DrawRect(0xFFFFFFFF, 10, 10, 4, 2, 90.0);  // centre (12, 11)
  const PixelBox box = ChangedPixels(frame());
  // The turned sides are 2 wide and 4 high about (12, 11): columns 11 and 12, rows 9 to 12.
  EXPECT_EQ(box.left, 11);
  EXPECT_EQ(box.right, 12);
  EXPECT_EQ(box.top, 9);
  EXPECT_EQ(box.bottom, 12);
  EXPECT_EQ(box.count, 8);
}

TEST_F(Renderer, TurnsCounterClockwiseOnScreen) {
  // A bar 41 long, centred on (200.5, 100.5): turned by 30° its right end rises.
  renderer.DrawRect(0xFFFFFFFF, 180, 100, 41, 1, 30.0);
  // The bar's height above its centre 15 pixels to the side, about 8.66 rows: row 92 near the
  // right end and row 109 near the left.
  const double rise = 15 * std::tan(30 * 3.14159265358979 / 180);
  EXPECT_EQ(At(frame(), 215, static_cast<int>(std::lround(100.5 - rise))), White);
  EXPECT_EQ(At(frame(), 215, static_cast<int>(std::lround(100.5 + rise))), Black);
  EXPECT_EQ(At(frame(), 185, static_cast<int>(std::lround(100.5 + rise))), White);
}

TEST_F(Renderer, TurnedSquareKeepsItsAreaAndLosesItsCorners) {
  renderer.DrawRect(0xFFFFFFFF, 100, 100, 20, 20, 45.0);
  // Whole offsets from the centre with |dx| + |dy| ≤ 14 number 2 × 14 × 15 + 1 = 421, close to the
  // 400 pixels of the square before turning.
  const PixelBox box = ChangedPixels(frame());
  // The pixel centres of the diamond |dx| + |dy| ≤ 10√2 about (110, 110).
  EXPECT_EQ(box.count, 2 * 14 * 15 + 1);
  EXPECT_EQ(At(frame(), 110, 110), White);
  // This corner is 10 + 10 = 20 from the centre by that measure and (119, 119) is 18, both beyond
  // 14.14.
  EXPECT_EQ(At(frame(), 100, 100), Black);
  EXPECT_EQ(At(frame(), 119, 119), Black);
  EXPECT_LT(box.left, 100);  // the corners now reach past the old sides
}

// Text, with box glyphs: an ASCII box fills columns pen + 1 .. pen + 4 and rows top .. top + 9.
TEST_F(Renderer, TextStartsAtItsTopLeftAndAdvancesByGlyph) {
  renderer.DrawString(4, 90, "ab");
  const PixelBox box = ChangedPixels(frame());
  EXPECT_EQ(box.left, 5);
  // The second box ends at pen + 4, so its pen is at 10 and a narrow glyph advances by 6.
  EXPECT_EQ(box.right, 14);
  EXPECT_EQ(box.top, 90);
  EXPECT_EQ(box.bottom, 99);
  EXPECT_EQ(box.count, 2 * 4 * 10);
  EXPECT_EQ(At(frame(), 9, 95), Black) << "the gap between the two boxes";
}

TEST_F(Renderer, TextDecodesUtf8) {
  // The first character is three bytes in UTF-8 but has to give one box and one advance.
  renderer.DrawString(0, 0, "全a");  // one wide box, then a narrow one after 12 pixels
  EXPECT_EQ(At(frame(), 10, 5), White);
  EXPECT_EQ(At(frame(), 11, 5), Black);
  EXPECT_EQ(At(frame(), 13, 5), White);
  EXPECT_EQ(ChangedPixels(frame()).right, 16);
}

TEST_F(Renderer, TextBreaksLinesOnlyAtLineFeeds) {
  renderer.DrawString(10, 20, "a\nb c");
  EXPECT_EQ(At(frame(), 11, 20), White);
  EXPECT_EQ(At(frame(), 11, 32), White) << "the second line starts 12 rows lower at x";
  EXPECT_EQ(At(frame(), 23, 32), White) << "a space advances without a line break";
  // Boxes ten rows high on lines twelve rows apart leave rows 30 and 31 empty.
  EXPECT_EQ(At(frame(), 11, 31), Black);
  EXPECT_EQ(ChangedPixels(frame()).bottom, 41);
}

TEST_F(Renderer, TextIsClippedToItsBox) {
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "a\n";
  renderer.DrawString(0, 100, lines);
  // Lines start at rows 100, 112, … 232; the eleventh (220) shows down to row 227 only.
  EXPECT_EQ(ChangedPixels(frame()).bottom, 227);

  renderer.BeginFrame();
  // 200 letters of 6 pixels would cross the whole screen, so the stop at 539 = -100 + 640 - 1
  // comes from the text's own box. It cuts through a glyph that would reach 540.
  renderer.DrawString(-100, 0, std::string(200, 'a'));
  EXPECT_EQ(ChangedPixels(frame()).right, 539) << "nothing right of x + 640";
  EXPECT_EQ(ChangedPixels(frame()).left, 0);

  renderer.BeginFrame();
  // Here the screen's edge comes before the text box's: the second glyph would reach x = 640 and
  // the rows would go down to 484.
  renderer.DrawString(630, 475, "aaaa");
  const PixelBox box = ChangedPixels(frame());
  EXPECT_EQ(box.right, 639);
  EXPECT_EQ(box.bottom, 479);
}

TEST_F(Renderer, TextBlendsByCoverageWhateverTheBlendMode) {
  renderer.DrawRect(0xFF646464, 0, 0, 20, 20);
  // If text followed this mode, the pixel would be 100 + 128 = 228 and not 178.
  renderer.SetBlendMode(BlendAdditive);
  renderer.DrawString(0, 0, ".");
  EXPECT_EQ(At(frame(), 1, 1), (Rgb{178, 178, 178}));  // (255 × 128 + 100 × 127) / 255
  EXPECT_EQ(renderer.Mode(), BlendAdditive);
}

TEST_F(Renderer, TextSkipsWhatCannotBeDrawn) {
  renderer.DrawString(0, 0, "?a\r\t");
  const PixelBox box = ChangedPixels(frame());
  EXPECT_EQ(box.left, 1) << "a missing glyph and control characters take no room";
  EXPECT_EQ(box.right, 4);

  // Switched off after "a" has been drawn once, so a glyph that was already in use must disappear
  // as well.
  glyphs.available = false;
  renderer.BeginFrame();
  renderer.DrawString(0, 0, "abc");
  EXPECT_TRUE(ChangedPixels(frame()).Empty());
}

}  // namespace

/*
 * Fitting the 640 × 480 picture into a window is tested here, along with the pixel work of showing
 * it. FramePlacement gives a whole scale and the corner of the picture and maps window pixels
 * back; CopyScaled enlarges pixels; ChangedAreaOf finds what differs between two frames, so that
 * CopyArea can bring across that part alone.
 */
#include "platform/common/frame_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/common/changed_area.h"

namespace {

TEST(FramePlacement, TheLargestWholeScaleCentredWithBars) {
  // The smaller of the two ratios decides: 1920 × 1080 holds the picture 3 times across but 2
  // times down, so scale 2 with bars of (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. One
  // pixel short, 1279 falls back to scale 1, and the odd bar of 319.5 rounds down.
  struct Case {
    int w, h;
    FramePlacement expected;
  } cases[] = {
      {640, 480, {1, 0, 0}},      {1280, 960, {2, 0, 0}},   {1279, 960, {1, 319, 240}},
      {1920, 1080, {2, 320, 60}}, {2560, 1440, {3, 320, 0}}, {700, 500, {1, 30, 10}},
      {300, 200, {1, 0, 0}},  // smaller than the picture: scale 1 from the corner
  };
  for (const Case& c : cases) EXPECT_EQ(FramePlacement::In(c.w, c.h, 640, 480), c.expected) << c.w << "x" << c.h;
}

TEST(FramePlacement, WindowPixelsMapBackToThePicture) {
  const FramePlacement p = FramePlacement::In(1920, 1080, 640, 480);  // scale 2 at (320, 60)
  EXPECT_EQ(p.PictureX(320), 0);
  EXPECT_EQ(p.PictureX(321), 0);
  EXPECT_EQ(p.PictureX(322), 1);
  EXPECT_EQ(p.PictureX(1599), 639);
  EXPECT_EQ(p.PictureY(60), 0);
  EXPECT_EQ(p.PictureY(1019), 479);
  // Must round down, not towards zero: -1 / 2 cut to 0 would make a click on the bar hit the
  // picture's first column.
  EXPECT_EQ(p.PictureX(319), -1) << "on the bar left of the picture";
  EXPECT_EQ(p.PictureY(0), -30);
}

TEST(FramePlacement, StartsAtTwiceOnWideDesktops) {
  EXPECT_EQ(StartScale(1920), 1);
  EXPECT_EQ(StartScale(2559), 1);
  EXPECT_EQ(StartScale(2560), 2);
  EXPECT_EQ(StartScale(3840), 2);
}

TEST(CopyScaled, EachPixelBecomesASquare) {
  const std::vector<std::uint32_t> source = {1, 2, 3, 4, 5, 6};  // 3 × 2
  std::vector<std::uint32_t> target(8 * 5, 0);                    // pitch 8
  // Both pitches count pixels, not bytes. The offset 8 + 1 skips one row and one column of the
  // target.
  CopyScaled(source.data(), 3, 1, 0, 2, 2, 2, target.data() + 8 + 1, 8);  // pixels 2, 3 / 5, 6 at (1, 1)
  const std::vector<std::uint32_t> expected = {
      0, 0, 0, 0, 0, 0, 0, 0,  //
      0, 2, 2, 3, 3, 0, 0, 0,  //
      0, 2, 2, 3, 3, 0, 0, 0,  //
      0, 5, 5, 6, 6, 0, 0, 0,  //
      0, 5, 5, 6, 6, 0, 0, 0,  //
  };
  EXPECT_EQ(target, expected);
  std::vector<std::uint32_t> same(3 * 2, 0);
  CopyScaled(source.data(), 3, 0, 0, 3, 2, 1, same.data(), 3);
  EXPECT_EQ(same, source);
}

TEST(ChangedArea, TheSmallestRectangleOfTheChangedPixels) {
  Framebuffer a, b;
  EXPECT_TRUE(ChangedAreaOf(a, b, 0, 0, 640, 480).Empty());
  b.At(130, 471) = 0xFFFF00FFu;
  b.At(161, 473) = 0xFFFF00FFu;
  const ChangedArea area = ChangedAreaOf(a, b, 0, 0, 640, 480);
  EXPECT_EQ(area.x, 130);
  EXPECT_EQ(area.y, 471);
  // Both ends count: columns 130 to 161 are 32 wide, rows 471 to 473 are 3 high.
  EXPECT_EQ(area.w, 32);
  EXPECT_EQ(area.h, 3);
  EXPECT_TRUE(ChangedAreaOf(a, b, 0, 0, 640, 470).Empty()) << "outside the area looked at";
  const ChangedArea part = ChangedAreaOf(a, b, 150, 400, 100, 80);
  // Positions are given in the whole frame, not relative to the area searched. The pixel at 130
  // lies left of that area, so just column 161 remains.
  EXPECT_EQ(part.x, 161);
  EXPECT_EQ(part.w, 1);
  CopyArea(b, a, area);
  EXPECT_TRUE(ChangedAreaOf(a, b, 0, 0, 640, 480).Empty()) << "copied across";
}

}  // namespace

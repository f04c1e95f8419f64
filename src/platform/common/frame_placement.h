#pragma once
#include <cstdint>

// Where a picture of w × h pixels goes in a window: the largest whole scale
// that fits (at least 1), centred, with black bars around it.
struct FramePlacement {
  int scale = 1;
  int left = 0, top = 0;  // the picture's top-left corner in the window

  // The largest whole scale of a w × h picture in a window of the given size.
  static FramePlacement In(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

  // A window pixel to the picture's pixel under it; may lie outside the picture.
  int PictureX(int windowX) const { return FloorDiv(windowX - left, scale); }
  int PictureY(int windowY) const { return FloorDiv(windowY - top, scale); }

  bool operator==(const FramePlacement&) const = default;

 private:
  static int FloorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }
};

// The window's first scale: 2 on a desktop at least 2560 pixels wide (where
// 640 × 480 is a small patch), else 1.
int StartScale(int desktopWidth);

// Copies the w × h rectangle at (x, y) of `source` (`sourcePitch` pixels a
// row) at `scale`, nearest neighbour, into `target` (`targetPitch` pixels a
// row), where its top-left pixel lands: each source pixel becomes a square
// of scale × scale target pixels.
void CopyScaled(const std::uint32_t* source, int sourcePitch, int x, int y, int w, int h, int scale,
                std::uint32_t* target, int targetPitch);

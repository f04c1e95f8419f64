/*
 * Works out where a picture sits in a window at a whole scale, and copies rectangles of pixels
 * enlarged by such a scale.
 */
#include "platform/common/frame_placement.h"

#include <algorithm>
#include <cstring>

FramePlacement FramePlacement::In(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
  FramePlacement placement;
  if (pictureWidth <= 0 || pictureHeight <= 0) return placement;
  // Integer division rounds down: 640 × 480 in 1920 × 1080 gives min(3, 2) = 2, so left is 320 and
  // top 60. A window smaller than the picture gets scale 1 with its corner held at 0.
  placement.scale = std::max(1, std::min(windowWidth / pictureWidth, windowHeight / pictureHeight));
  placement.left = std::max(0, (windowWidth - pictureWidth * placement.scale) / 2);
  placement.top = std::max(0, (windowHeight - pictureHeight * placement.scale) / 2);
  return placement;
}

int StartScale(int desktopWidth) { return desktopWidth >= 2560 ? 2 : 1; }

void CopyScaled(const std::uint32_t* source, int sourcePitch, int x, int y, int w, int h, int scale,
                std::uint32_t* target, int targetPitch) {
  if (w <= 0 || h <= 0 || scale <= 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * scale * sizeof(std::uint32_t);
  for (int row = y; row < y + h; ++row) {
    const std::uint32_t* from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch + x;
    std::uint32_t* first = target + static_cast<std::ptrdiff_t>(row - y) * scale * targetPitch;
    if (scale == 1) {
      std::memcpy(first, from, rowBytes);
      continue;
    }
    for (int i = 0; i < w; ++i) std::fill_n(first + static_cast<std::ptrdiff_t>(i) * scale, scale, from[i]);
    // The first target row is complete by now, so the other scale - 1 rows are plain copies of it.
    for (int copy = 1; copy < scale; ++copy)
      std::memcpy(first + static_cast<std::ptrdiff_t>(copy) * targetPitch, first, rowBytes);
  }
}

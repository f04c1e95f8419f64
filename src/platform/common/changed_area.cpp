/*
 * Finds the bounding box of the pixels that differ between two frames, and copies such a box
 * across. Rows are stepped by Framebuffer::Width, so the area must lie within the frame.
 */
#include "platform/common/changed_area.h"

#include <algorithm>
#include <cstring>

ChangedArea ChangedAreaOf(const Framebuffer& shown, const Framebuffer& next, int x, int y, int w, int h) {
  constexpr int W = Framebuffer::Width;
  // left and right start past each other, so the first differing row sets both.
  int top = -1, bottom = -1, left = x + w, right = x - 1;
  for (int row = y; row < y + h; ++row) {
    const std::uint32_t* a = shown.pixels.data() + static_cast<std::size_t>(row) * W + x;
    const std::uint32_t* b = next.pixels.data() + static_cast<std::size_t>(row) * W + x;
    // Whole rows first: most rows are the same from frame to frame.
    if (std::memcmp(a, b, static_cast<std::size_t>(w) * sizeof(std::uint32_t)) == 0) continue;
    if (top < 0) top = row;
    bottom = row;
    int first = 0;
    while (a[first] == b[first]) ++first;
    // memcmp found a difference in this row, so both scans stop inside it.
    int last = w - 1;
    while (a[last] == b[last]) --last;
    left = std::min(left, x + first);
    right = std::max(right, x + last);
  }
  if (top < 0) return {};
  // Both ends are inclusive: columns 3 to 7 give a width of 5.
  return {left, top, right - left + 1, bottom - top + 1};
}

void CopyArea(const Framebuffer& from, Framebuffer& to, const ChangedArea& area) {
  for (int row = area.y; row < area.y + area.h; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * Framebuffer::Width + area.x;
    std::memcpy(to.pixels.data() + at, from.pixels.data() + at, static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
  }
}

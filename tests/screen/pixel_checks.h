#pragma once
// Reading framebuffers in tests: colours as (r, g, b) and the box of changed pixels.
#include <algorithm>
#include <cstdint>
#include <ostream>

#include "ports/framebuffer.h"

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb ToRgb(std::uint32_t pixel) {
  return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)};
}

inline Rgb At(const Framebuffer& frame, int x, int y) { return ToRgb(frame.At(x, y)); }

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};

// The smallest box holding every pixel that is not `background`; empty when none is.
struct PixelBox {
  int left = Framebuffer::Width, top = Framebuffer::Height, right = -1, bottom = -1;  // inclusive
  int count = 0;
  bool Empty() const { return count == 0; }
};

inline PixelBox ChangedPixels(const Framebuffer& frame, std::uint32_t background = 0xFF000000u) {
  PixelBox box;
  for (int y = 0; y < Framebuffer::Height; ++y) {
    for (int x = 0; x < Framebuffer::Width; ++x) {
      if (frame.At(x, y) == background) continue;
      ++box.count;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

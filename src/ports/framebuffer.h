#pragma once
#include <cstdint>
#include <vector>

// The 640 × 480 screen as 32-bit ARGB pixels (0xAARRGGBB), row by row from the top.
struct Framebuffer {
  static constexpr int Width = 640;
  static constexpr int Height = 480;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(Width * Height, 0xFF000000u);
  // 0, or a number naming these very pixels: whoever changes the pixels of a
  // named frame gives it a new name. A presenter may remember what it found
  // between two named frames instead of comparing them again.
  std::uint64_t name = 0;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * Width + x]; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * Width + x]; }
};

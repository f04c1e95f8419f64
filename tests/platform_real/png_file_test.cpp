/*
 * Writes a framebuffer out as a PNG and reads it back, expecting identical pixels, then checks
 * that impossible writes and reads come back as false or an empty optional. Files that do get
 * written are removed at the end of their test.
 */
#include "support_png/png_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/test_files.h"

namespace {

std::filesystem::path TempFile(const char* name) { return FreshTestFolder() / name; }

TEST(PngFile, RoundTripKeepsEveryPixel) {
  Framebuffer frame;
  for (int y = 0; y < Framebuffer::Height; ++y) {
    for (int x = 0; x < Framebuffer::Width; ++x) {
      // Each channel follows a different rule, so swapped channels or axes show up as a mismatch.
      // Pixel (300, 2) gets red 44, green 2 and blue 600 & 0xFF = 88.
      frame.At(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 |
                       static_cast<std::uint32_t>(y & 0xFF) << 8 | static_cast<std::uint32_t>((x * y) & 0xFF);
    }
  }
  const auto path = TempFile("round-trip.png");
  ASSERT_TRUE(WritePng(frame, path.string()));
  std::ifstream file(path, std::ios::binary);
  char signature[8] = {};
  file.read(signature, 8);
  // A PNG begins with the byte 0x89, so the letters sit at offsets 1 to 3.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  const auto back = ReadPng(path.string());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pixels, frame.pixels);
  std::filesystem::remove(path);
}

TEST(PngFile, ReportsWhatItCannotDo) {
  EXPECT_FALSE(WritePng(Framebuffer{}, "/nonexistent-folder/screen.png"));
  EXPECT_FALSE(ReadPng("/nonexistent-folder/screen.png").has_value());
  const auto path = TempFile("not-a.png");
  std::ofstream(path) << "not a picture";
  EXPECT_FALSE(ReadPng(path.string()).has_value());
  std::filesystem::remove(path);
}

}  // namespace

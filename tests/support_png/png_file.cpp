/*
 * Converts between the framebuffer's 32-bit pixels and PNG files through libpng's simplified API.
 * Both directions go through a packed buffer of three bytes per pixel, red first, and the top byte
 * of a pixel is not stored.
 */
#include "support_png/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

// libpng expects the struct zeroed and its version set before the first call.
png_image BlankImage() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

}  // namespace

bool WritePng(const Framebuffer& frame, const std::string& fileName) {
  std::vector<png_byte> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (std::uint32_t pixel : frame.pixels) {
    // 0xFF204060 gives the bytes 20 40 60.
    rgb.push_back(static_cast<png_byte>(pixel >> 16));
    rgb.push_back(static_cast<png_byte>(pixel >> 8));
    rgb.push_back(static_cast<png_byte>(pixel));
  }
  png_image image = BlankImage();
  image.width = Framebuffer::Width;
  image.height = Framebuffer::Height;
  image.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&image, fileName.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

std::optional<Framebuffer> ReadPng(const std::string& fileName) {
  png_image image = BlankImage();
  if (!png_image_begin_read_from_file(&image, fileName.c_str())) return std::nullopt;
  // Checked before the buffer is allocated, so the loop below finds three bytes for every
  // framebuffer pixel.
  if (image.width != Framebuffer::Width || image.height != Framebuffer::Height) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Set after the header is read, which fills in the file's own format; PNG_IMAGE_SIZE depends on
  // it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Framebuffer frame;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    frame.pixels[i] = 0xFF000000u | std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return frame;
}

/*
 * Creates the editor's hidden window with an icon drawn in code, and sets its class and smallest
 * size. The class goes into an environment variable before SDL's video starts, the window follows,
 * and the size limit waits for the renderer.
 */
#include "platform/sdl/sdl_window.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/common/frame_placement.h"
#include "ports/framebuffer.h"

namespace {

constexpr int IconSize = 32;

// A waveform cut by three slice markers on a dark tile.
std::vector<std::uint32_t> IconPixels() {
  std::vector<std::uint32_t> pixels(IconSize * IconSize, 0xFF101820u);
  const auto put = [&](int x, int y, std::uint32_t color) {
    if (x >= 0 && y >= 0 && x < IconSize && y < IconSize) pixels[y * IconSize + x] = color;
  };
  for (int x = 2; x < IconSize - 2; ++x) {
    // Falls from 1.0 to 0.1 over ten columns and restarts at x = 2, 12 and 22, the marker columns.
    // At x = 3 it is 0.9, the amplitude comes to 7 and rows 9 to 23 are filled.
    const double envelope = 1.0 - static_cast<double>((x - 2) % 10) / 10.0;
    const int amplitude = static_cast<int>(11.0 * envelope * std::fabs(std::sin(x * 1.3)) + 1.0);
    for (int y = 16 - amplitude; y <= 16 + amplitude; ++y) put(x, y, 0xFF40C8F0u);
  }
  for (int marker : {2, 12, 22}) {
    for (int y = 3; y < IconSize - 3; ++y) put(marker, y, 0xFFFFD040u);
  }
  return pixels;
}

}  // namespace

void KeepWindowAtLeastOneFrame(SDL_Window* window) {
  SDL_SetWindowMinimumSize(window, Framebuffer::Width, Framebuffer::Height);
}

void SetWindowClassName() { SDL_setenv("SDL_VIDEO_X11_WMCLASS", WindowClass, 1); }

SDL_Window* CreateMainWindow() {
  SDL_DisplayMode desktop{};
  // If the desktop size cannot be read, the window starts at scale 1.
  const int scale = SDL_GetDesktopDisplayMode(0, &desktop) == 0 ? StartScale(desktop.w) : 1;
  SDL_Window* window = SDL_CreateWindow("morvelanII", 160, 120, Framebuffer::Width * scale, Framebuffer::Height * scale,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) return nullptr;
  std::vector<std::uint32_t> icon = IconPixels();
  // The surface borrows the vector's pixels, so `icon` must outlive it. Without a surface the
  // window is still returned, just with no icon set.
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), IconSize, IconSize, 32, IconSize * 4,
                                                                SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  return window;
}

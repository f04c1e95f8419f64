#include "platform/sdl/sdl_presenter.h"

#include <chrono>
#include <utility>
#include <thread>

namespace {

int RefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

std::int64_t NowUs() {
  return static_cast<std::int64_t>(SDL_GetPerformanceCounter() * 1000000.0 / SDL_GetPerformanceFrequency());
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window, SDL_Rect source) : source_(source), pacer_(RefreshRate(window)) {
  renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Framebuffer::Width,
                                 Framebuffer::Height);
  }
}

SdlPresenter::~SdlPresenter() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void SdlPresenter::Present(Framebuffer& frame) {
  // Kept for the boxes, which dim the last frame; taken, not copied, every refresh.
  std::swap(last_.pixels, frame.pixels);
  Show(last_);
}

void SdlPresenter::PresentOverlay(const Framebuffer& frame) { Show(frame); }

void SdlPresenter::Show(const Framebuffer& frame) {
  if (texture_) {
    SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), Framebuffer::Width * 4);
    const SDL_Rect target{0, 0, source_.w, source_.h};
    SDL_RenderCopy(renderer_, texture_, &source_, &target);
    SDL_RenderPresent(renderer_);
  }
  // Also without a renderer: the loop must not spin.
  const std::int64_t sleepUs = pacer_.AfterPresent(NowUs());
  if (sleepUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
}

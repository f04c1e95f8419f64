#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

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

#ifndef _WIN32
// A GL renderer whose GL draws on the processor (Mesa's llvmpipe, softpipe,
// swrast): every present runs through its threads for a whole-window quad.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int GlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, software)) return true;
  return false;
}

// An accelerated renderer whose GL is not a software one, or none. llvmpipe
// starts its thread pool with its first context: asked with none, it starts
// none for the look at its name.
SDL_Renderer* HardwareRenderer(SDL_Window* window) {
  const bool threadsSet = std::getenv("LP_NUM_THREADS") != nullptr;
  if (!threadsSet) setenv("LP_NUM_THREADS", "0", 1);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!threadsSet) unsetenv("LP_NUM_THREADS");
  if (renderer && DrawsOnTheProcessor(renderer)) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return renderer;
}
#endif

// The window surface holds 32-bit pixels in our own order (X11's usual RGB888, GDI's).
bool SameOrder(const SDL_Surface& surface) {
  const SDL_PixelFormat& f = *surface.format;
  return f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000u && f.Gmask == 0x0000FF00u && f.Bmask == 0x000000FFu;
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window, SDL_Rect source)
    : window_(window), source_(source), pacer_(RefreshRate(window)) {
  // On Windows GDI's blit of the changed rectangle, never Direct3D: Wine's
  // Direct3D keeps a thread busy (a core) while the editor rests.
#ifndef _WIN32
  renderer_ = HardwareRenderer(window);
#endif
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Framebuffer::Width,
                                 Framebuffer::Height);
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  } else {
    // X11's own shared-memory image, not a texture of yet another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_AddEventWatch(&SdlPresenter::NoteWindowEvent, this);
}

SdlPresenter::~SdlPresenter() {
  SDL_DelEventWatch(&SdlPresenter::NoteWindowEvent, this);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

int SdlPresenter::NoteWindowEvent(void* presenter, SDL_Event* event) {
  auto* self = static_cast<SdlPresenter*>(presenter);
  if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(self->window_)) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      self->wholeNeeded_ = true;
      self->clearNeeded_ = true;
      break;
    default:
      break;
  }
  return 0;
}

void SdlPresenter::Present(Framebuffer& frame) {
  // Kept for the boxes, which dim the last frame: the changed part copied in.
  Show(frame, last_, overlayShown_);
  overlayShown_ = false;
}

void SdlPresenter::PresentOverlay(const Framebuffer& frame) {
  Show(frame, overlay_, !overlayShown_);
  overlayShown_ = true;
}

SDL_Point SdlPresenter::FramePoint(int windowX, int windowY) const {
  return {source_.x + placement_.PictureX(windowX), source_.y + placement_.PictureY(windowY)};
}

// True when the picture moved or changed scale.
bool SdlPresenter::Place() {
  int w = 0, h = 0;
  if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  else
    SDL_GetWindowSize(window_, &w, &h);
  const FramePlacement placement = FramePlacement::In(w, h, source_.w, source_.h);
  if (placement == placement_) return false;
  placement_ = placement;
  return true;
}

ChangedArea SdlPresenter::ChangeBetween(const Framebuffer& kept, const Framebuffer& frame) {
  const bool named = kept.name != 0 && frame.name != 0;
  if (named)
    for (const KnownChange& known : known_)
      if (known.from == kept.name && known.to == frame.name) return known.area;
  const ChangedArea area = ChangedAreaOf(kept, frame, source_.x, source_.y, source_.w, source_.h);
  if (named) {
    known_[nextKnown_] = {kept.name, frame.name, area};
    nextKnown_ = 1 - nextKnown_;
  }
  return area;
}

void SdlPresenter::Show(const Framebuffer& frame, Framebuffer& kept, bool whole) {
  if (Place()) wholeNeeded_ = clearNeeded_ = true;
  const ChangedArea area =
      wholeNeeded_ || whole ? ChangedArea{source_.x, source_.y, source_.w, source_.h} : ChangeBetween(kept, frame);
  kept.name = frame.name;  // the same pixels once the area is copied, inside the source area
  if (area.Empty()) {
    ++leftOut_;
    WaitForNextFrame(false);
    return;
  }
  CopyArea(frame, kept, area);
  wholeNeeded_ = false;
  if (renderer_)
    ShowThroughRenderer(kept, area);
  else
    ShowOnSurface(kept, area);
  ++shown_;
  WaitForNextFrame(true);
}

void SdlPresenter::ShowOnSurface(const Framebuffer& picture, const ChangedArea& area) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    wholeNeeded_ = true;  // try again with the next frame
    return;
  }
  const int s = placement_.scale;
  const bool clear = clearNeeded_;
  if (clear) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  clearNeeded_ = false;
  SDL_Rect target{placement_.left + (area.x - source_.x) * s, placement_.top + (area.y - source_.y) * s, area.w * s,
                  area.h * s};
  if (SameOrder(*surface) && !SDL_MUSTLOCK(surface)) {
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    // Clipped to the surface: a window smaller than the picture shows its top-left part.
    const int w = std::min(area.w, (surface->w - target.x) / s);
    const int h = std::min(area.h, (surface->h - target.y) / s);
    CopyScaled(picture.pixels.data(), Framebuffer::Width, area.x, area.y, w, h, s,
               pixels + static_cast<std::ptrdiff_t>(target.y) * pitch + target.x, pitch);
  } else if (SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(
                 const_cast<std::uint32_t*>(picture.pixels.data()), Framebuffer::Width, Framebuffer::Height, 32,
                 Framebuffer::Width * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_Rect from{area.x, area.y, area.w, area.h};
    SDL_Rect to = target;
    SDL_BlitScaled(wrapped, &from, surface, &to);
    SDL_FreeSurface(wrapped);
  }
  if (clear) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // X11 clips a rectangle only at its far edges: one that starts past the
  // surface (a window shrunk below the picture) puts an image of negative size.
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  SDL_Rect shown;
  if (SDL_IntersectRect(&target, &whole, &shown)) SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
}

void SdlPresenter::ShowThroughRenderer(const Framebuffer& picture, const ChangedArea& area) {
  if (!texture_) return;
  const SDL_Rect changed{area.x, area.y, area.w, area.h};
  SDL_UpdateTexture(texture_, &changed, picture.pixels.data() + area.y * Framebuffer::Width + area.x,
                    Framebuffer::Width * 4);
  // A presented back buffer holds nothing dependable: every present draws it all.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const int s = placement_.scale;
  const SDL_Rect target{placement_.left, placement_.top, source_.w * s, source_.h * s};
  SDL_RenderCopy(renderer_, texture_, &source_, &target);
  SDL_RenderPresent(renderer_);
  clearNeeded_ = false;
}

void SdlPresenter::WaitForNextFrame(bool presented) {
  // Without vsync (the window surface, or a display that does not pace) the
  // pacer holds every frame to the refresh rate. A frame left out under vsync
  // waits one refresh period from the last.
  std::int64_t sleepUs = 0;
  const std::int64_t now = NowUs();
  if (presented || !renderer_)
    sleepUs = pacer_.AfterPresent(now);
  else
    sleepUs = lastFrameUs_ + pacer_.PeriodUs() - now;
  if (sleepUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
  lastFrameUs_ = NowUs();
}

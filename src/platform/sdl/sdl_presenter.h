#pragma once
#include <SDL.h>

#include "platform/common/frame_pacer.h"
#include "ports/presenter.h"

// Shows frames in a window through a streaming texture, one frame per display
// refresh: vsync where the display paces presents, our own pacer where not.
class SdlPresenter : public Presenter {
 public:
  // Shows the part of the 640 × 480 frame at `source` (the whole window size).
  SdlPresenter(SDL_Window* window, SDL_Rect source);
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  void Present(Framebuffer& frame) override;
  // Shows a frame without making it the last frame (a box drawn over it).
  void PresentOverlay(const Framebuffer& frame);
  // The last frame the editor presented.
  const Framebuffer& LastFrame() const { return last_; }

 private:
  void Show(const Framebuffer& frame);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect source_;
  FramePacer pacer_;
  Framebuffer last_;
};

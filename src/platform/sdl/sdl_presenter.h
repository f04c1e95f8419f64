#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/common/changed_area.h"
#include "platform/common/frame_pacer.h"
#include "platform/common/frame_placement.h"
#include "ports/presenter.h"

// Shows frames in a window at the largest whole scale that fits it (nearest
// neighbour, black bars around), one frame per display refresh: vsync where
// the display paces presents, our own pacer where not.
//
// Only what changed reaches the window: a frame the same as the one on screen
// is not presented at all (the loop still waits for the next refresh), and a
// changed one sends its changed rectangle. Frames go through an accelerated
// renderer, or, where none exists or its GL is a software one (Mesa's
// llvmpipe: a pool of threads for every present), and always on Windows
// (GDI), straight into the window's own surface on the calling thread.
class SdlPresenter : public Presenter {
 public:
  enum class Path { Renderer, WindowSurface };

  // Shows the part of the 640 × 480 frame at `source`.
  SdlPresenter(SDL_Window* window, SDL_Rect source);
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  void Present(Framebuffer& frame) override;
  // Shows a frame without making it the last frame (a box drawn over it).
  void PresentOverlay(const Framebuffer& frame);
  // The last frame the editor presented.
  const Framebuffer& LastFrame() const { return last_; }

  // The frame pixel under a window pixel (a mouse position), through the
  // scale and the bars; may lie outside the frame.
  SDL_Point FramePoint(int windowX, int windowY) const;

  Path PresentPath() const { return renderer_ ? Path::Renderer : Path::WindowSurface; }
  int Scale() const { return placement_.scale; }
  // Frames that reached the window, and frames left out as unchanged.
  int Shown() const { return shown_; }
  int LeftOut() const { return leftOut_; }

 private:
  // Brings `kept` up to `frame` (all of it when `whole`) and shows what changed.
  void Show(const Framebuffer& frame, Framebuffer& kept, bool whole);
  bool Place();
  void ShowOnSurface(const Framebuffer& picture, const ChangedArea& area);
  void ShowThroughRenderer(const Framebuffer& picture, const ChangedArea& area);
  void WaitForNextFrame(bool presented);
  static int NoteWindowEvent(void* presenter, SDL_Event* event);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect source_;
  FramePacer pacer_;
  FramePlacement placement_;
  // What was found between two named frames (see Framebuffer::name), for the
  // two changes an editor at rest goes back and forth between.
  struct KnownChange {
    std::uint64_t from = 0, to = 0;
    ChangedArea area;
  };
  ChangedArea ChangeBetween(const Framebuffer& kept, const Framebuffer& frame);

  KnownChange known_[2];
  int nextKnown_ = 0;
  Framebuffer last_;     // the editor's last frame
  Framebuffer overlay_;  // the last box shown over it
  bool overlayShown_ = false;  // the window shows overlay_, not last_
  bool wholeNeeded_ = true;    // new, resized or uncovered: every pixel again
  bool clearNeeded_ = true;  // the bars too
  std::int64_t lastFrameUs_ = 0;
  int shown_ = 0;
  int leftOut_ = 0;
};

#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/presenter.h"
#include "screen/framebuffer.h"
#include "screen/glyph_source.h"

enum BlendMode { BlendNormal, BlendAdditive };

// Draws into the 640 × 480 framebuffer with the screen's pixel rules and hands
// finished frames to the presenter. Any port may be null (headless use).
class ScreenRenderer {
 public:
  ScreenRenderer(Presenter* presenter, GlyphSource* glyphs, Clock* clock);

  // Clears to opaque black.
  void BeginFrame();
  // Covers columns x .. x+w-1 and rows y .. y+h-1, clipped; w or h <= 0 covers
  // nothing. A non-zero angle (degrees) turns it counter-clockwise about its centre.
  void DrawRect(std::uint32_t color, int x, int y, int width, int height, double angle = 0.0);
  void SetBlendMode(BlendMode mode);
  // White UTF-8 text, first line's top-left at (x, y), clipped to x..x+640, y..y+128.
  void DrawString(int x, int y, const std::string& text);
  // Presents, sleeps 1 ms, and begins the next frame.
  void PresentFrame();

  const Framebuffer& Frame() const { return frame_; }
  BlendMode Mode() const { return mode_; }

 private:
  Presenter* presenter_;
  GlyphSource* glyphs_;
  Clock* clock_;
  Framebuffer frame_;
  BlendMode mode_ = BlendNormal;
};

#include "screen/screen_renderer.h"

// Placeholder until the renderer lands: draws nothing, presents the cleared frame.
ScreenRenderer::ScreenRenderer(Presenter* presenter, GlyphSource* glyphs, Clock* clock)
    : presenter_(presenter), glyphs_(glyphs), clock_(clock) {
  BeginFrame();
}

void ScreenRenderer::BeginFrame() { frame_.pixels.assign(frame_.pixels.size(), 0xFF000000u); }

void ScreenRenderer::DrawRect(std::uint32_t, int, int, int, int, double) {}

void ScreenRenderer::SetBlendMode(BlendMode mode) { mode_ = mode; }

void ScreenRenderer::DrawString(int, int, const std::string&) {}

void ScreenRenderer::PresentFrame() {
  if (presenter_) presenter_->Present(frame_);
  if (clock_) clock_->SleepMs(1);
  BeginFrame();
}

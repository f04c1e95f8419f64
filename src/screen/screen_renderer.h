#pragma once
#include <cstdint>
#include <string>

#include "ports/framebuffer.h"
#include "ports/glyph_source.h"

enum BlendMode { BlendNormal, BlendAdditive };

// Draws into the 640 × 480 framebuffer with the screen's pixel rules. The
// glyph source may be null (headless use): texts are then not drawn.
//
// Blending works channel by channel with alpha A as a fraction of 255, each
// product rounded to the nearest whole value:
//   BlendNormal:   (C × A + D × (255 − A)) / 255
//   BlendAdditive: min(255, C × A / 255 + D)
// so 0x40FF0000 over black gives (64, 0, 0) and over white (255, 191, 191).
// The framebuffer stays opaque: written pixels keep alpha 0xFF.
class ScreenRenderer {
 public:
  static constexpr int LineHeight = 12;          // pixels from one text line to the next
  static constexpr int TextClipWidth = 640;      // a text draws only in x .. x + 640
  static constexpr int TextClipHeight = 128;     // and in y .. y + 128

  explicit ScreenRenderer(GlyphSource* glyphs);

  // Clears to opaque black.
  void BeginFrame();
  // Covers columns x .. x+w-1 and rows y .. y+h-1, clipped; w or h <= 0 covers
  // nothing. A non-zero angle (degrees) turns it counter-clockwise about its centre.
  void DrawRect(std::uint32_t color, int x, int y, int width, int height, double angle = 0.0);
  void SetBlendMode(BlendMode mode);
  // White UTF-8 text, first line's top-left at (x, y), a new line at each "\n",
  // clipped to x..x+640, y..y+128. Glyphs always blend normally by their
  // coverage, whatever the blend mode. Draws nothing without a usable glyph source.
  void DrawString(int x, int y, const std::string& text);
  // The pixels DrawString's pen moves over the first line of `text`; 0
  // without a usable glyph source.
  int TextWidth(const std::string& text);
  const Framebuffer& Frame() const { return frame_; }
  // The finished frame for a presenter, which may take its pixels: the next
  // frame begins with BeginFrame, which clears them all.
  Framebuffer& FrameToPresent() { return frame_; }
  BlendMode Mode() const { return mode_; }
  GlyphSource* Glyphs() const { return glyphs_; }

 private:
  struct Clip {
    int left, top, right, bottom;  // half-open: right and bottom are outside
  };

  void FillSpan(std::uint32_t* row, int count, std::uint32_t color);
  void DrawTurnedRect(std::uint32_t color, int x, int y, int width, int height, double angle);
  void DrawGlyph(const GlyphBitmap& glyph, int penX, int baseline, const Clip& clip);

  GlyphSource* glyphs_;
  Framebuffer frame_;
  BlendMode mode_ = BlendNormal;
};

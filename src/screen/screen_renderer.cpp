#include "screen/screen_renderer.h"

#include <algorithm>
#include <cmath>

#include "screen/utf8_decode.h"

namespace {

constexpr std::uint32_t OpaqueBlack = 0xFF000000u;
constexpr std::uint32_t Opaque = 0xFF000000u;
constexpr std::uint32_t LowLanes = 0x00FF00FFu;  // two 8-bit channels, 16 bits apart

// Degrees to radians by this fixed constant, the product rounded to a float.
constexpr double RadiansPerDegree = 0.01745329238474369;

// v / 255 rounded to nearest, exact for 0 ≤ v ≤ 255 × 255.
constexpr std::uint32_t Div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Div255 on two 16-bit lanes at once.
constexpr std::uint32_t Div255Lanes(std::uint32_t v) {
  const std::uint32_t t = v + 0x00800080u;
  return ((t + ((t >> 8) & LowLanes)) >> 8) & LowLanes;
}

constexpr std::uint32_t Channel(std::uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// Source colour × alpha, ready to add to destination × (255 − alpha).
struct NormalSource {
  std::uint32_t redBlue;   // lanes: red × A, blue × A
  std::uint32_t green;     // green × A
  std::uint32_t inverse;   // 255 − A

  NormalSource(std::uint32_t color, std::uint32_t alpha)
      : redBlue((color & LowLanes) * alpha), green(Channel(color, 8) * alpha), inverse(255 - alpha) {}

  std::uint32_t Over(std::uint32_t dest) const {
    const std::uint32_t rb = Div255Lanes((dest & LowLanes) * inverse + redBlue);
    const std::uint32_t g = Div255(Channel(dest, 8) * inverse + green);
    return Opaque | rb | (g << 8);
  }
};

struct AdditiveSource {
  std::uint32_t red, green, blue;  // colour × alpha / 255

  AdditiveSource(std::uint32_t color, std::uint32_t alpha)
      : red(Div255(Channel(color, 16) * alpha)),
        green(Div255(Channel(color, 8) * alpha)),
        blue(Div255(Channel(color, 0) * alpha)) {}

  std::uint32_t Onto(std::uint32_t dest) const {
    const std::uint32_t r = std::min<std::uint32_t>(255, Channel(dest, 16) + red);
    const std::uint32_t g = std::min<std::uint32_t>(255, Channel(dest, 8) + green);
    const std::uint32_t b = std::min<std::uint32_t>(255, Channel(dest, 0) + blue);
    return Opaque | (r << 16) | (g << 8) | b;
  }
};

struct Point {
  double x, y;
};

// Twice the signed area of (a, b, p); positive when p lies right of a→b on a
// y-down screen, i.e. inside a clockwise outline.
double EdgeValue(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The top-left fill rule on a clockwise outline: a pixel centre exactly on an
// edge belongs to the shape only on its top and left edges, so rectangles that
// share an edge never both cover it.
bool CoversOnEdge(Point a, Point b) { return (a.y == b.y && b.x > a.x) || b.y < a.y; }

bool InsideEdge(Point a, Point b, Point p) {
  const double value = EdgeValue(a, b, p);
  return value > 0 || (value == 0 && CoversOnEdge(a, b));
}

// A sine or cosine this close to 0 comes from a quarter turn rounded to a
// float; taking it as exact keeps turned edges on whole pixels.
double Snapped(double v) {
  if (std::abs(v) < 1e-6) return 0.0;
  if (std::abs(std::abs(v) - 1.0) < 1e-6) return v < 0 ? -1.0 : 1.0;
  return v;
}

}  // namespace

ScreenRenderer::ScreenRenderer(GlyphSource* glyphs) : glyphs_(glyphs) {
  BeginFrame();
}

void ScreenRenderer::BeginFrame() { std::fill(frame_.pixels.begin(), frame_.pixels.end(), OpaqueBlack); }

void ScreenRenderer::SetBlendMode(BlendMode mode) { mode_ = mode; }

void ScreenRenderer::FillSpan(std::uint32_t* row, int count, std::uint32_t color) {
  const std::uint32_t alpha = color >> 24;
  if (alpha == 0) return;
  if (mode_ == BlendNormal) {
    if (alpha == 255) {
      std::fill(row, row + count, color);
      return;
    }
    const NormalSource source(color, alpha);
    for (int i = 0; i < count; ++i) row[i] = source.Over(row[i]);
    return;
  }
  const AdditiveSource source(color, alpha);
  for (int i = 0; i < count; ++i) row[i] = source.Onto(row[i]);
}

void ScreenRenderer::DrawRect(std::uint32_t color, int x, int y, int width, int height, double angle) {
  if (width <= 0 || height <= 0) return;
  if (angle != 0.0) {
    DrawTurnedRect(color, x, y, width, height, angle);
    return;
  }
  // 64-bit edges: x + width may pass the int range.
  const auto left = std::max<std::int64_t>(x, 0);
  const auto right = std::min<std::int64_t>(std::int64_t{x} + width, Framebuffer::Width);
  const auto top = std::max<std::int64_t>(y, 0);
  const auto bottom = std::min<std::int64_t>(std::int64_t{y} + height, Framebuffer::Height);
  if (left >= right || top >= bottom) return;
  const int count = static_cast<int>(right - left);
  std::uint32_t* first = &frame_.pixels[static_cast<std::size_t>(top) * Framebuffer::Width + left];
  // Opaque rectangles (markers, waveform bars: many short rows) are stored
  // directly; only blending takes the per-row path.
  if (mode_ == BlendNormal && (color >> 24) == 255) {
    for (auto row = top; row < bottom; ++row, first += Framebuffer::Width) std::fill_n(first, count, color);
    return;
  }
  for (auto row = top; row < bottom; ++row, first += Framebuffer::Width) FillSpan(first, count, color);
}

void ScreenRenderer::DrawTurnedRect(std::uint32_t color, int x, int y, int width, int height, double angle) {
  if (!std::isfinite(angle)) return;
  const double radians = static_cast<float>(angle * RadiansPerDegree);
  const double c = Snapped(std::cos(radians));
  const double s = Snapped(std::sin(radians));
  const Point centre{x + width / 2.0, y + height / 2.0};
  const double hw = width / 2.0, hh = height / 2.0;
  // Counter-clockwise on a y-down screen.
  auto turned = [&](double dx, double dy) { return Point{centre.x + dx * c + dy * s, centre.y - dx * s + dy * c}; };
  // Top-left, top-right, bottom-right, bottom-left: clockwise before turning, and after.
  const Point corners[4] = {turned(-hw, -hh), turned(hw, -hh), turned(hw, hh), turned(-hw, hh)};

  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  const int left = static_cast<int>(std::max(std::ceil(minX), 0.0));
  const int right = static_cast<int>(std::min(std::floor(maxX), Framebuffer::Width - 1.0));
  const int top = static_cast<int>(std::max(std::ceil(minY), 0.0));
  const int bottom = static_cast<int>(std::min(std::floor(maxY), Framebuffer::Height - 1.0));
  for (int py = top; py <= bottom; ++py) {
    for (int px = left; px <= right; ++px) {
      const Point p{static_cast<double>(px), static_cast<double>(py)};
      bool inside = true;
      for (int e = 0; e < 4 && inside; ++e) inside = InsideEdge(corners[e], corners[(e + 1) % 4], p);
      if (inside) FillSpan(&frame_.At(px, py), 1, color);
    }
  }
}

void ScreenRenderer::DrawGlyph(const GlyphBitmap& glyph, int penX, int baseline, const Clip& clip) {
  const int originX = penX + glyph.left;
  const int originY = baseline - glyph.top;
  const int fromRow = std::max(0, clip.top - originY);
  const int toRow = std::min(glyph.height, clip.bottom - originY);
  const int fromColumn = std::max(0, clip.left - originX);
  const int toColumn = std::min(glyph.width, clip.right - originX);
  for (int row = fromRow; row < toRow; ++row) {
    const std::uint8_t* coverage = &glyph.coverage[static_cast<std::size_t>(row) * glyph.width];
    std::uint32_t* pixels = &frame_.At(0, originY + row);
    for (int column = fromColumn; column < toColumn; ++column) {
      const std::uint32_t alpha = coverage[column];
      if (alpha == 0) continue;
      std::uint32_t& pixel = pixels[originX + column];
      pixel = alpha == 255 ? 0xFFFFFFFFu : NormalSource(0xFFFFFFFFu, alpha).Over(pixel);
    }
  }
}

void ScreenRenderer::DrawString(int x, int y, const std::string& text) {
  if (!glyphs_ || !glyphs_->Available()) return;
  const Clip clip{
      std::max(x, 0),
      std::max(y, 0),
      static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + TextClipWidth, Framebuffer::Width)),
      static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + TextClipHeight, Framebuffer::Height)),
  };
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  const int ascender = glyphs_->Ascender();
  std::int64_t penX = x;
  std::int64_t lineTop = y;
  for (char32_t character : DecodeUtf8(text)) {
    if (character == U'\n') {
      penX = x;
      lineTop += LineHeight;
      if (lineTop >= clip.bottom) return;
      continue;
    }
    if (character < 0x20) continue;  // other control characters take no room
    if (penX >= clip.right) continue;  // past the right edge nothing shows until the next line
    const GlyphBitmap* glyph = glyphs_->Glyph(character);
    if (!glyph) continue;
    DrawGlyph(*glyph, static_cast<int>(penX), static_cast<int>(lineTop + ascender), clip);
    penX += glyph->advance;
  }
}

int ScreenRenderer::TextWidth(const std::string& text) {
  if (!glyphs_ || !glyphs_->Available()) return 0;
  int width = 0;
  for (char32_t character : DecodeUtf8(text)) {
    if (character == U'\n') break;
    if (character < 0x20) continue;
    width += glyphs_->Advance(character);
  }
  return width;
}

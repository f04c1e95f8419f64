/*
 * Chooses what the benchmarks draw text with: the system's face if one can be loaded, otherwise
 * generated boxes. ScreenGlyphs also records the name that GlyphSourceName hands out, so it has to
 * run first; until then the name is "no glyphs".
 */
#include "bench_glyphs.h"

#include <unordered_map>

#include "platform/linux/system_glyph_source.h"

namespace bench {
namespace {

// 6 × 11 anti-aliased boxes: the same amount of blending as the real face.
class BoxGlyphs : public GlyphSource {
 public:
  bool Available() const override { return true; }
  int Ascender() const override { return 11; }
  int LineHeight() const override { return 12; }
  const GlyphBitmap* Glyph(char32_t character) override {
    // A character's box is built on first use and then reused. The map's elements keep their place
    // when it grows, so pointers handed out earlier stay valid.
    auto [slot, made] = glyphs_.try_emplace(character);
    if (made) {
      GlyphBitmap& g = slot->second;
      g.width = character < 0x80 ? 6 : 11;
      g.height = 11;
      g.top = 10;
      g.advance = g.width + 1;
      g.coverage.resize(static_cast<std::size_t>(g.width * g.height));
      for (std::size_t i = 0; i < g.coverage.size(); ++i) g.coverage[i] = static_cast<std::uint8_t>((i * 37 + character) % 256);
    }
    return &slot->second;
  }

 private:
  std::unordered_map<char32_t, GlyphBitmap> glyphs_;
};

}  // namespace

static std::string sourceName = "no glyphs";

std::unique_ptr<GlyphSource> ScreenGlyphs() {
  auto real = std::make_unique<SystemGlyphSource>();
  if (real->Available()) {
    sourceName = real->Family();
    return real;
  }
  sourceName = "box glyphs (no face found)";
  return std::make_unique<BoxGlyphs>();
}
std::string GlyphSourceName() { return sourceName; }

}  // namespace bench

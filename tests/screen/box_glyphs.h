#pragma once
// A glyph source whose glyphs are plain boxes, so tests know every lit pixel.
#include <map>

#include "ports/glyph_source.h"

// With the baseline 10 rows below the line's top, every box fills rows
// top .. top + 9 of its line. ASCII boxes are 4 wide one column right of the
// pen and advance 6; others are 10 wide and advance 12. '.' is a half-covered
// box; '?' has no glyph at all.
struct BoxGlyphs : GlyphSource {
  static constexpr int Baseline = 10;
  bool available = true;
  std::map<char32_t, GlyphBitmap> made;

  bool Available() const override { return available; }
  int Ascender() const override { return Baseline; }
  int LineHeight() const override { return 12; }
  const GlyphBitmap* Glyph(char32_t character) override {
    if (character == U'?') return nullptr;
    auto found = made.find(character);
    if (found != made.end()) return &found->second;
    GlyphBitmap box;
    const bool narrow = character < 0x80;
    box.width = narrow ? 4 : 10;
    box.height = 10;
    box.left = 1;
    box.top = Baseline;
    box.advance = narrow ? 6 : 12;
    box.coverage.assign(static_cast<std::size_t>(box.width * box.height), character == U'.' ? 128 : 255);
    return &made.emplace(character, std::move(box)).first->second;
  }
};

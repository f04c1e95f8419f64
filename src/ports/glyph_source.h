#pragma once
#include <cstdint>
#include <vector>

// One rendered glyph: 8-bit coverage, placed relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;     // from the pen to the bitmap's left edge
  int top = 0;      // from the baseline up to the bitmap's top row
  int advance = 0;  // pen movement in whole pixels
  std::vector<std::uint8_t> coverage;  // width × height, row by row
};

// Where the glyphs of the one screen font come from.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // False when no usable face was found: texts are then not drawn.
  virtual bool Available() const = 0;
  virtual int Ascender() const = 0;   // baseline below the line's top, in pixels
  virtual int LineHeight() const = 0;
  // nullptr for a character the face cannot draw.
  virtual const GlyphBitmap* Glyph(char32_t character) = 0;
  // The pen movement of a character, for laying texts out (0 when it cannot be drawn).
  virtual int Advance(char32_t character) {
    const GlyphBitmap* glyph = Glyph(character);
    return glyph ? glyph->advance : 0;
  }
};

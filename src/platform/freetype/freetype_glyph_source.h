#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ports/glyph_source.h"

// Glyphs of one FreeType face at 12 pixels, each rendered once and kept.
// Without a face (nothing opened, or the face unusable) texts are off.
class FreetypeGlyphSource : public GlyphSource {
 public:
  static constexpr int PixelSize = 12;

  FreetypeGlyphSource();
  ~FreetypeGlyphSource() override;
  FreetypeGlyphSource(const FreetypeGlyphSource&) = delete;
  FreetypeGlyphSource& operator=(const FreetypeGlyphSource&) = delete;

  // Opens face `index` of a font file; false when FreeType cannot use it.
  bool OpenFile(const std::string& file, int index, const std::string& family);
  // Opens face `index` of a font file's bytes, which the source keeps.
  bool OpenBytes(std::vector<std::uint8_t> bytes, const std::string& family, const std::string& file, int index = 0);

  bool Available() const override;
  int Ascender() const override { return ascender_; }
  int LineHeight() const override { return PixelSize; }
  const GlyphBitmap* Glyph(char32_t character) override;

  // The family and file of the face in use; empty when none is open.
  const std::string& Family() const { return family_; }
  const std::string& File() const { return file_; }

 private:
  struct FontFace;
  bool Use(std::unique_ptr<FontFace> font, const std::string& family, const std::string& file);

  std::unique_ptr<FontFace> face_;
  std::string family_;
  std::string file_;
  int ascender_ = PixelSize;
  // A missing glyph is kept as null so it is looked up only once.
  std::unordered_map<char32_t, std::unique_ptr<GlyphBitmap>> cache_;
};

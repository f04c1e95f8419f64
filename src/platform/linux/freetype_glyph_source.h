#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "ports/glyph_source.h"

// Glyphs of a proportional Japanese Gothic face at 12 pixels, found through
// fontconfig: IPA P Gothic first, else any face that covers Japanese. The face
// is opened once; each glyph is rendered once and kept.
class FreetypeGlyphSource : public GlyphSource {
 public:
  static constexpr int PixelSize = 12;
  static constexpr const char* PreferredFamily = "IPAPGothic";

  // Searches the system's fonts, or only those a fontconfig file names (tests).
  explicit FreetypeGlyphSource(const std::string& fontconfigFile = "");
  ~FreetypeGlyphSource() override;
  FreetypeGlyphSource(const FreetypeGlyphSource&) = delete;
  FreetypeGlyphSource& operator=(const FreetypeGlyphSource&) = delete;

  bool Available() const override;
  int Ascender() const override { return ascender_; }
  int LineHeight() const override { return PixelSize; }
  const GlyphBitmap* Glyph(char32_t character) override;

  // The family and file of the face in use; empty when none was found.
  const std::string& Family() const { return family_; }
  const std::string& File() const { return file_; }

 private:
  struct FontFace;

  std::unique_ptr<FontFace> face_;
  std::string family_;
  std::string file_;
  int ascender_ = PixelSize;
  // A missing glyph is kept as null so it is looked up only once.
  std::unordered_map<char32_t, std::unique_ptr<GlyphBitmap>> cache_;
};

/*
 * Opens a font face from a file or from bytes in memory and renders its characters to grey bitmaps
 * on demand. Both ways of opening build a new FontFace and pass it to Use(), which replaces the
 * current one only after the pixel size is set, so a failed open leaves the earlier font in place.
 * Glyph() renders a character on first request and answers from the cache afterwards.
 */
#include "platform/freetype/freetype_glyph_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <utility>

struct FreetypeGlyphSource::FontFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // FreeType reads this memory in place, so it must outlive the face; members are destroyed after
  // the destructor's body has closed it.
  std::vector<std::uint8_t> bytes;  // the face's file when it was opened from memory
  ~FontFace() {
    // The face goes first, since closing the library would free it too.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FreetypeGlyphSource::FreetypeGlyphSource() = default;
FreetypeGlyphSource::~FreetypeGlyphSource() = default;

bool FreetypeGlyphSource::OpenFile(const std::string& file, int index, const std::string& family) {
  auto font = std::make_unique<FontFace>();
  if (FT_Init_FreeType(&font->library) != 0) return false;
  if (FT_New_Face(font->library, file.c_str(), index, &font->face) != 0) return false;
  return Use(std::move(font), family, file);
}

bool FreetypeGlyphSource::OpenBytes(std::vector<std::uint8_t> bytes, const std::string& family,
                                    const std::string& file, int index) {
  auto font = std::make_unique<FontFace>();
  font->bytes = std::move(bytes);
  if (FT_Init_FreeType(&font->library) != 0) return false;
  if (FT_New_Memory_Face(font->library, font->bytes.data(), static_cast<FT_Long>(font->bytes.size()), index,
                         &font->face) != 0)
    return false;
  return Use(std::move(font), family, file);
}

bool FreetypeGlyphSource::Use(std::unique_ptr<FontFace> font, const std::string& family, const std::string& file) {
  if (FT_Set_Pixel_Sizes(font->face, 0, PixelSize) != 0) return false;
  // The baseline sits a descender above the line's bottom, so a line's glyphs
  // stay inside its 12 rows.
  const int descender = static_cast<int>((-font->face->size->metrics.descender + 63) >> 6);
  // The metric is in 64ths of a pixel, negative below the baseline. Adding 63 rounds up: -144
  // (2.25 pixels) gives 3.
  ascender_ = PixelSize - descender;
  family_ = family;
  file_ = file;
  // The cached bitmaps belong to the old face, so pointers from earlier Glyph() calls end here.
  cache_.clear();
  face_ = std::move(font);
  return true;
}

bool FreetypeGlyphSource::Available() const { return face_ != nullptr; }

namespace {

std::unique_ptr<GlyphBitmap> Render(FT_Face face, char32_t character) {
  const FT_UInt index = FT_Get_Char_Index(face, character);
  // Index 0 means that the face has no glyph for the character.
  if (index == 0) return nullptr;
  // Light hinting keeps dense ideographs open at this size; grey levels keep thin strokes.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return nullptr;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  auto glyph = std::make_unique<GlyphBitmap>();
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  // Adding 32 rounds to the nearest pixel: 410 (6.4 pixels) gives 6.
  glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;  // an empty glyph that still advances
  glyph->width = static_cast<int>(bitmap.width);
  glyph->height = static_cast<int>(bitmap.rows);
  glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->height);
  for (int row = 0; row < glyph->height; ++row) {
    // Bitmap rows lie pitch bytes apart, which can differ from the width, so they are packed one
    // at a time.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::memcpy(&glyph->coverage[static_cast<std::size_t>(row) * glyph->width], source, glyph->width);
  }
  return glyph;
}

}  // namespace

const GlyphBitmap* FreetypeGlyphSource::Glyph(char32_t character) {
  if (!face_) return nullptr;
  auto found = cache_.find(character);
  // A null result is cached too, so a character that failed is not tried again until another face
  // is opened.
  if (found == cache_.end()) found = cache_.emplace(character, Render(face_->face, character)).first;
  return found->second.get();
}

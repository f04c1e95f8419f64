/*
 * Finds a font that covers Japanese through fontconfig, opens it with FreeType and turns
 * characters into coverage bitmaps. The constructor does the search and the opening once, and sets
 * the face only after each step has succeeded, so a failure part way leaves the source without
 * one. Glyph then answers from a cache and calls Render on a miss. fontconfig's own objects are
 * needed only during the search: what it finds is copied into a FontMatch, and FreeType opens the
 * file by path.
 */
#include "platform/linux/freetype_glyph_source.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <optional>

namespace {

struct FontMatch {
  std::string family;
  std::string file;
  int index = 0;
};

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// A pattern can carry several family names for one face, so each is compared until fontconfig
// reports no further value.
bool HasFamily(FcPattern* pattern, const char* wanted) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (std::strcmp(reinterpret_cast<const char*>(family), wanted) == 0) return true;
  }
  return false;
}

bool CoversJapanese(FcPattern* pattern) {
  FcLangSet* languages = nullptr;
  if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch) return false;
  // The set still belongs to the pattern and is not freed here. Only an exact "ja" counts; a match
  // that differs in territory is refused.
  return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// fontconfig answers every request with some face, so the caller checks what came back.
PatternPtr BestMatch(FcConfig* config, const char* family, const char* language) {
  PatternPtr request(FcPatternCreate());
  if (!request) return nullptr;
  FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (language) FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  // Both substitutions have to come before FcFontMatch: the first applies the configuration's
  // rules, the second fills in what the request left open.
  FcConfigSubstitute(config, request.get(), FcMatchPattern);
  FcDefaultSubstitute(request.get());
  FcResult result = FcResultNoMatch;
  return PatternPtr(FcFontMatch(config, request.get(), &result));
}

// The strings fontconfig returns point into the pattern; FontMatch copies them, so the result
// outlives it. Without a file there is nothing to open and no match, while a missing family
// becomes empty and a missing index stays 0.
std::optional<FontMatch> Describe(FcPattern* pattern) {
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FcPatternGetString(pattern, FC_FAMILY, 0, &family);
  int index = 0;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  return FontMatch{family ? reinterpret_cast<const char*>(family) : "", reinterpret_cast<const char*>(file), index};
}

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;

ConfigPtr LoadConfig(const std::string& file) {
  // A new configuration is empty: the file has to be parsed before the fonts it names can be
  // scanned. An early return destroys the half-built one through ConfigPtr.
  ConfigPtr config(FcConfigCreate());
  if (!config) return nullptr;
  if (!FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue)) return nullptr;
  if (!FcConfigBuildFonts(config.get())) return nullptr;
  return config;
}

std::optional<FontMatch> FindJapaneseFace(FcConfig* config) {
  if (PatternPtr preferred = BestMatch(config, FreetypeGlyphSource::PreferredFamily, nullptr);
      preferred && HasFamily(preferred.get(), FreetypeGlyphSource::PreferredFamily)) {
    if (auto match = Describe(preferred.get())) {
      // HasFamily may have matched a later name of the pattern, while Describe reports the first,
      // so the name asked for is put back.
      match->family = FreetypeGlyphSource::PreferredFamily;
      return match;
    }
  }
  if (PatternPtr fallback = BestMatch(config, "sans-serif", "ja"); fallback && CoversJapanese(fallback.get())) {
    return Describe(fallback.get());
  }
  return std::nullopt;
}

std::optional<FontMatch> FindJapaneseFace(const std::string& fontconfigFile) {
  // The current configuration belongs to fontconfig, so it is passed on without a ConfigPtr, which
  // would destroy it.
  if (fontconfigFile.empty()) return FcInit() ? FindJapaneseFace(FcConfigGetCurrent()) : std::nullopt;
  const ConfigPtr config = LoadConfig(fontconfigFile);
  return config ? FindJapaneseFace(config.get()) : std::nullopt;
}

}  // namespace

struct FreetypeGlyphSource::FontFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FontFace() {
    // The face goes first: closing the library also frees its faces, and the face pointer would
    // then dangle.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FreetypeGlyphSource::FreetypeGlyphSource(const std::string& fontconfigFile) {
  const std::optional<FontMatch> match = FindJapaneseFace(fontconfigFile);
  if (!match) return;
  // Held locally until the end, so any return below frees whatever was already opened.
  auto font = std::make_unique<FontFace>();
  if (FT_Init_FreeType(&font->library) != 0) return;
  if (FT_New_Face(font->library, match->file.c_str(), match->index, &font->face) != 0) return;
  if (FT_Set_Pixel_Sizes(font->face, 0, PixelSize) != 0) return;
  // The baseline sits a descender above the line's bottom, so a line's glyphs
  // stay inside its 12 rows.
  const int descender = static_cast<int>((-font->face->size->metrics.descender + 63) >> 6);
  // The descender is negative and in 64ths of a pixel, and adding 63 rounds it up to whole pixels.
  // For -150: (150 + 63) >> 6 = 3, so the baseline lies 12 - 3 = 9 rows below the line's top.
  ascender_ = PixelSize - descender;
  family_ = match->family;
  file_ = match->file;
  face_ = std::move(font);
}

FreetypeGlyphSource::~FreetypeGlyphSource() = default;

bool FreetypeGlyphSource::Available() const { return face_ != nullptr; }

namespace {

std::unique_ptr<GlyphBitmap> Render(FT_Face face, char32_t character) {
  const FT_UInt index = FT_Get_Char_Index(face, character);
  // Index 0 is the font's "missing glyph" box; null is returned instead of drawing it.
  if (index == 0) return nullptr;
  // Light hinting keeps dense ideographs open at this size; grey levels keep thin strokes.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return nullptr;
  // The slot belongs to the face and is overwritten by the next load, so everything kept is copied
  // out of it.
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  auto glyph = std::make_unique<GlyphBitmap>();
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  // Rounds 64ths of a pixel to the nearest whole one: 420 gives (420 + 32) >> 6 = 7.
  glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;  // an empty glyph that still advances
  glyph->width = static_cast<int>(bitmap.width);
  glyph->height = static_cast<int>(bitmap.rows);
  glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->height);
  for (int row = 0; row < glyph->height; ++row) {
    // Rows lie `pitch` bytes apart, which can be more than the width, while the copy is packed
    // without gaps.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::memcpy(&glyph->coverage[static_cast<std::size_t>(row) * glyph->width], source, glyph->width);
  }
  return glyph;
}

}  // namespace

const GlyphBitmap* FreetypeGlyphSource::Glyph(char32_t character) {
  if (!face_) return nullptr;
  auto found = cache_.find(character);
  if (found == cache_.end()) found = cache_.emplace(character, Render(face_->face, character)).first;
  // The map holds pointers, so a returned bitmap stays where it is when later characters make the
  // map grow.
  return found->second.get();
}

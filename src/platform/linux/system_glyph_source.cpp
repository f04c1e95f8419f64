/*
 * Picks the font for Japanese text through fontconfig and hands its file, face index and family to
 * the inherited OpenFile. The search asks for the preferred family first and then for a sans-serif
 * face, and tests each answer before accepting it. If both fail, OpenFile is not called and the
 * source stays without a face.
 */
#include "platform/linux/system_glyph_source.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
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

// Goes through all the names a pattern lists, since the wanted one need not be the first. The
// comparison is exact, including case.
bool HasFamily(FcPattern* pattern, const char* wanted) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (std::strcmp(reinterpret_cast<const char*>(family), wanted) == 0) return true;
  }
  return false;
}

bool CoversJapanese(FcPattern* pattern) {
  FcLangSet* languages = nullptr;
  // A pattern without language data counts as not covering Japanese. The set returned is the
  // pattern's own and must not be destroyed here.
  if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch) return false;
  return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// fontconfig answers every request with some face, so the caller checks what came back.
PatternPtr BestMatch(FcConfig* config, const char* family, const char* language) {
  PatternPtr request(FcPatternCreate());
  if (!request) return nullptr;
  FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (language) FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  // FcFontMatch expects a request that has been through both calls: the configuration's rules,
  // then the defaults for whatever is still unset.
  FcConfigSubstitute(config, request.get(), FcMatchPattern);
  FcDefaultSubstitute(request.get());
  FcResult result = FcResultNoMatch;
  return PatternPtr(FcFontMatch(config, request.get(), &result));
}

// Copies the strings out while the pattern still owns them, so the match can be used after the
// pattern is destroyed. Only the file is required.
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
  ConfigPtr config(FcConfigCreate());
  if (!config) return nullptr;
  if (!FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue)) return nullptr;
  // Scans the fonts in the directories the parsed file named, so it has to follow the parsing.
  if (!FcConfigBuildFonts(config.get())) return nullptr;
  return config;
}

std::optional<FontMatch> FindJapaneseFace(FcConfig* config) {
  if (PatternPtr preferred = BestMatch(config, SystemGlyphSource::PreferredFamily, nullptr);
      preferred && HasFamily(preferred.get(), SystemGlyphSource::PreferredFamily)) {
    if (auto match = Describe(preferred.get())) {
      // Keeps the reported family equal to the one asked for, even when the pattern lists another
      // name first.
      match->family = SystemGlyphSource::PreferredFamily;
      return match;
    }
  }
  if (PatternPtr fallback = BestMatch(config, "sans-serif", "ja"); fallback && CoversJapanese(fallback.get())) {
    return Describe(fallback.get());
  }
  return std::nullopt;
}

std::optional<FontMatch> FindJapaneseFace(const std::string& fontconfigFile) {
  // This configuration is fontconfig's own and must not be destroyed here, unlike the one loaded
  // below, which ends with this function.
  if (fontconfigFile.empty()) return FcInit() ? FindJapaneseFace(FcConfigGetCurrent()) : std::nullopt;
  const ConfigPtr config = LoadConfig(fontconfigFile);
  return config ? FindJapaneseFace(config.get()) : std::nullopt;
}

}  // namespace

SystemGlyphSource::SystemGlyphSource(const std::string& fontconfigFile) {
  if (const std::optional<FontMatch> match = FindJapaneseFace(fontconfigFile))
    OpenFile(match->file, match->index, match->family);
}

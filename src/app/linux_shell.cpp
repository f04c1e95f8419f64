/*
 * Gives the shell its Linux pieces: a recovery path built from environment variables, the screen's
 * font source and the advice for a missing font.
 */
#include "app/system_shell.h"

#include <cstdlib>
#include <filesystem>

#include "platform/linux/system_glyph_source.h"

// $XDG_CACHE_HOME/morvelanii/recovery, or ~/.cache/... without it; empty
// (no recovery copies) when neither is set.
std::string RecoveryFolder() {
  // A variable that is set but empty counts as unset, so an empty XDG_CACHE_HOME falls through to
  // HOME.
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache) return (std::filesystem::path(cache) / "morvelanii" / "recovery").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (std::filesystem::path(home) / ".cache" / "morvelanii" / "recovery").string();
  return {};
}

std::unique_ptr<FreetypeGlyphSource> OpenScreenFace() { return std::make_unique<SystemGlyphSource>(); }

const char* const MissingFontAdvice = "Install fonts-ipafont-gothic (or another Japanese font) and start morvelanII again.";

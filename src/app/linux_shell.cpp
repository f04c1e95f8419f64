#include "app/system_shell.h"

#include <signal.h>

#include <csignal>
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

void KeepShaderCacheOff() {
  for (const char* setting :
       {"MESA_SHADER_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR"}) {
    if (std::getenv(setting)) return;
  }
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}

namespace {
// As SIGTERM: SDL's handler of it only notes the quit request (without one,
// SIGTERM ends the program as the hang-up would have).
void OnHangUp(int) { std::raise(SIGTERM); }
}  // namespace

void QuitOnHangUp() {
  struct sigaction current{};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction hangUp{};
  hangUp.sa_handler = OnHangUp;
  sigemptyset(&hangUp.sa_mask);
  hangUp.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &hangUp, nullptr);
}

std::unique_ptr<FreetypeGlyphSource> OpenScreenFace() { return std::make_unique<SystemGlyphSource>(); }

const char* const MissingFontAdvice = "Install fonts-ipafont-gothic (or another Japanese font) and start morvelanII again.";

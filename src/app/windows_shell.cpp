#include "app/system_shell.h"

#include <SDL.h>

#include "platform/win32/windows_glyph_source.h"

// %APPDATA%\morvelanii\recovery, as SDL finds it (in UTF-8); empty when it cannot.
std::string RecoveryFolder() {
  char* folder = SDL_GetPrefPath("", "morvelanii");
  if (!folder) return {};
  // SDL's path already ends with a separator, so the name follows directly; the copy is taken
  // before SDL_free releases the buffer.
  const std::string recovery = std::string(folder) + "recovery";
  SDL_free(folder);
  return recovery;
}

// SDL draws with Direct3D there: no Mesa, so no shader cache to keep off.
void KeepShaderCacheOff() {}

void QuitOnHangUp() {}

std::unique_ptr<FreetypeGlyphSource> OpenScreenFace() { return std::make_unique<WindowsGlyphSource>(); }

const char* const MissingFontAdvice =
    "Put ipagp.ttf (from the zip) beside morvelanii.exe, or install a Japanese font, and start morvelanII again.";

#include "app/system_shell.h"

#include "platform/linux/single_instance.h"
#include "platform/linux/system_glyph_source.h"
#include "platform/sdl/sdl_window.h"

void PrepareConsole() {}

bool AnotherEditorRuns() {
  static SingleInstance instance;
  return instance.Claim(WindowClass) == SingleInstance::Outcome::AlreadyRunning;
}

std::unique_ptr<FreetypeGlyphSource> OpenScreenFace() { return std::make_unique<SystemGlyphSource>(); }

const char* const MissingFontAdvice = "Install fonts-ipafont-gothic (or another Japanese font) and start morvelanII again.";

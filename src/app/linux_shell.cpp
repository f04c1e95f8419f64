#include "app/system_shell.h"

#include "platform/linux/system_glyph_source.h"

void PrepareConsole() {}

std::unique_ptr<FreetypeGlyphSource> OpenScreenFace() { return std::make_unique<SystemGlyphSource>(); }

const char* const MissingFontAdvice = "Install fonts-ipafont-gothic (or another Japanese font) and start morvelanII again.";

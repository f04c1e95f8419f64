#include "app/system_shell.h"

#include "platform/win32/parent_console.h"
#include "platform/win32/windows_glyph_source.h"

void PrepareConsole() { UseParentConsole(); }

std::unique_ptr<FreetypeGlyphSource> OpenScreenFace() { return std::make_unique<WindowsGlyphSource>(); }

const char* const MissingFontAdvice =
    "Put ipagp.ttf (from the zip) beside morvelanii.exe, or install a Japanese font, and start morvelanII again.";

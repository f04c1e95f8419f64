#pragma once
#include <memory>
#include <string>

#include "platform/freetype/freetype_glyph_source.h"

// What differs between the systems in the shell, one thin file each:
// app/linux_shell.cpp and app/windows_shell.cpp.

// The screen's Japanese face; one without a face when none is found.
std::unique_ptr<FreetypeGlyphSource> OpenScreenFace();

// The folder of the recovery copies (UTF-8); empty for none.
std::string RecoveryFolder();

// What the no-font warning tells the user to do.
extern const char* const MissingFontAdvice;

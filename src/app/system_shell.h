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

// Before SDL starts: the GL driver's shader cache off for this process unless
// the user set it up, since a full or read-only cache disk can crash the
// driver (Linux; nothing on Windows).
void KeepShaderCacheOff();

// After SDL started (it turns SIGTERM and SIGINT into a quit request):
// closing the terminal (SIGHUP) quits the same way, so the recovery copy is
// kept; a hang-up ignored when the program started stays ignored. Nothing on
// Windows, which has no such signal.
void QuitOnHangUp();

// What the no-font warning tells the user to do.
extern const char* const MissingFontAdvice;

#pragma once
#include <string>

// printf-style formatting, bounded like the editor's 512-byte text scratch:
// at most 511 characters, anything longer is cut.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

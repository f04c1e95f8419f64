/*
 * Formats into a fixed 512-byte stack buffer; the cut counts bytes, so it can fall inside a UTF-8
 * character.
 */
#include "base/format_text.h"

#include <cstdarg>
#include <cstdio>

std::string FormatText(const char* format, ...) {
  char scratch[512] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  return std::string(scratch);
}

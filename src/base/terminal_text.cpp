/*
 * Makes text printable on one line by walking it character by character, escaping controls and
 * malformed bytes and copying the rest.
 */
#include "base/terminal_text.h"

#include "base/format_text.h"
#include "base/utf8_text.h"

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t size = Utf8CharacterSize(text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    // C1 controls are C2 80 to C2 9F in UTF-8, and their second byte equals the code point, so it
    // can be printed directly.
    if (size == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
      out += FormatText("\\u%04X", static_cast<unsigned char>(text[at + 1]));  // U+0080..U+009F
    } else if (size == 1 && byte == '\n') {
      out += "\\n";
    } else if (size == 1 && byte == '\r') {
      out += "\\r";
    } else if (size == 1 && byte == '\t') {
      out += "\\t";
    } else if (size == 1 && (byte < 0x20 || byte >= 0x7F)) {
      out += FormatText("\\x%02X", byte);
    } else {
      out.append(text, at, size);
    }
    at += size;
  }
  return out;
}

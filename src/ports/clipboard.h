#pragma once
#include <optional>
#include <string>

// The system clipboard as plain 8-bit text, kept byte for byte (CR LF included).
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  // nullopt when the clipboard holds no text.
  virtual std::optional<std::string> GetText() = 0;
};

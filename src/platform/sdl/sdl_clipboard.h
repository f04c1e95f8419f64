#pragma once
#include "ports/clipboard.h"

// SDL's clipboard text. It is served to other programs only while events are
// pumped, and it is gone once this program exits.
class SdlClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  std::optional<std::string> GetText() override;
};

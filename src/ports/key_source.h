#pragma once
#include <array>

#include "ports/key_codes.h"

// The keyboard as the editor sees it: once per update, a fresh down/up table
// indexed by key code, or a refusal (no focus, no device) that keeps the last one.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Returns false to refuse; `down` is then left as it was.
  virtual bool ReadKeys(std::array<bool, key::Count>& down) = 0;
};

#pragma once
#include <array>

#include "ports/key_codes.h"

// Turns a polled keyboard into one that loses no taps: a key that went down
// since the last read reads as down once even if it is up again by then.
// Keys held when a modal box closes are masked until they are released, so the
// key that answered the box never reaches a command.
class KeyLatch {
 public:
  using KeyTable = std::array<bool, key::Count>;

  void NoteDown(int code);
  void NoteUp(int code);
  // `down` := (held now or noted down since the last read), minus masked keys.
  void Read(const KeyTable& heldNow, KeyTable& down);
  // Masks every key held now until it is seen up; forgets the noted presses.
  void MaskHeld(const KeyTable& heldNow);
  // Forgets everything noted (the window lost the focus).
  void Clear();

 private:
  static int Index(int code) { return code & 0xFF; }
  KeyTable noted_{};
  KeyTable masked_{};
};

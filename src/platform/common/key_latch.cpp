/*
 * Merges presses noted between reads with the polled state, and holds masked keys back until an up
 * event or a poll shows them released.
 */
#include "platform/common/key_latch.h"

void KeyLatch::NoteDown(int code) {
  // A press noted while masked would read as down after the release.
  if (!masked_[Index(code)]) noted_[Index(code)] = true;
}

void KeyLatch::NoteUp(int code) { masked_[Index(code)] = false; }

void KeyLatch::Read(const KeyTable& heldNow, KeyTable& down) {
  for (int code = 0; code < key::Count; ++code) {
    if (!heldNow[code]) masked_[code] = false;
    down[code] = (heldNow[code] || noted_[code]) && !masked_[code];
  }
  noted_.fill(false);
}

void KeyLatch::MaskHeld(const KeyTable& heldNow) {
  for (int code = 0; code < key::Count; ++code) masked_[code] = masked_[code] || heldNow[code];
  noted_.fill(false);
}

void KeyLatch::Clear() {
  noted_.fill(false);
  masked_.fill(false);
}

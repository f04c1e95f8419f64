#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "chart/sound_document.h"

// What an undo step restores: the sound's document, its layout and the
// settings that shape the export and the clipboard text.
using EditState = SoundDocument;

// Snapshots before each change, newest last. A step stays open while a key
// that began it is held, so a held key's repeats and a held Z's paint stroke
// are one step each. The snapshots are shared and never change, so copying
// a history (as copying the editor does) copies no layout.
struct EditHistory {
  static constexpr std::size_t Capacity = 256;  // undo steps kept; the oldest goes first
  using Snapshot = std::shared_ptr<const EditState>;

  std::deque<Snapshot> undo;
  std::deque<Snapshot> redo;
  std::vector<int> openKeys;  // the keys whose press began the open step
  bool stepOpen = false;      // a change while it is true joins the last step
  bool moved = false;         // an undo or redo ran this frame
  Snapshot afterMove;         // the state that undo or redo left
  // A number no other history has had, taken anew at every change of the
  // steps: two histories with one number hold the same steps.
  std::uint64_t version = 0;

  // By version (the steps themselves are never compared) and the open step.
  bool operator==(const EditHistory& other) const {
    return version == other.version && openKeys == other.openKeys && stepOpen == other.stepOpen &&
           moved == other.moved;
  }
};

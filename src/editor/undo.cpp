/*
 * Keeps undo and redo as two bounded stacks of whole-document snapshots. Once per frame the
 * recorder compares the states before and after: changes made while the keys that began a step
 * stay held join that step, and a fresh press begins another. Undo and redo swap the current state
 * with a snapshot and leave a mark, so that the recorder does not take the move itself for an
 * edit.
 */
#include "editor/undo.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "editor/editor_plan.h"

namespace {

bool IsCursorKey(int code) { return code == key::Up || code == key::Down || code == key::Left || code == key::Right; }
bool IsCtrl(int code) { return code == key::LeftCtrl || code == key::RightCtrl; }

bool Painting(const EditHistory& history, const KeyboardInput& keys) {
  return keys.Held(key::Z) && std::find(history.openKeys.begin(), history.openKeys.end(), key::Z) !=
                                  history.openKeys.end();
}

// The keys pressed this frame that begin a new step: Ctrl alone never does,
// nor does a cursor key while a held Z paints.
std::vector<int> KeysBeginningAStep(const EditHistory& history, const KeyboardInput& keys) {
  const bool painting = Painting(history, keys);
  std::vector<int> pressed;
  for (int code = 0; code < key::Count; ++code) {
    if (!keys.FirstPress(code) || IsCtrl(code) || (painting && IsCursorKey(code))) continue;
    pressed.push_back(code);
  }
  return pressed;
}

// One counter serves every history, so versions drawn for two stems differ; 0 is never handed out.
std::uint64_t NextVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

EditHistory::Snapshot SnapshotOf(const EditState& state) { return std::make_shared<const EditState>(state); }

void PushBounded(std::deque<EditHistory::Snapshot>& steps, EditHistory::Snapshot state) {
  steps.push_back(std::move(state));
  if (steps.size() > EditHistory::Capacity) steps.pop_front();
}

void Keep(EditHistory& history, const EditState& before) {
  PushBounded(history.undo, SnapshotOf(before));
  // The redo states followed from a state that has now been edited away from.
  history.redo.clear();
  history.version = NextVersion();
}

bool Move(SliceEditor& editor, std::deque<EditHistory::Snapshot>& from, std::deque<EditHistory::Snapshot>& to) {
  if (from.empty()) return false;
  // The current state must be saved before the next line overwrites it.
  PushBounded(to, SnapshotOf(EditStateOf(editor)));
  PutEditState(editor, *from.back());
  from.pop_back();
  editor.history.moved = true;
  editor.history.afterMove = SnapshotOf(EditStateOf(editor));
  editor.history.version = NextVersion();
  return true;
}

}  // namespace

EditState EditStateOf(const SliceEditor& editor) { return DocumentOf(editor); }

void PutEditState(SliceEditor& editor, const EditState& state) {
  editor.layout = state.layout;
  editor.startNumber = state.startNumber;
  editor.grid = state.grid;
  editor.silenceDb = state.silenceDb;
  editor.ffNumbering = state.ffNumbering;
  editor.output = state.output;
  editor.shareDuplicates = state.shareDuplicates;
}

bool UndoEdit(SliceEditor& editor) { return Move(editor, editor.history.undo, editor.history.redo); }
bool RedoEdit(SliceEditor& editor) { return Move(editor, editor.history.redo, editor.history.undo); }

void RecordEditStep(SliceEditor& editor, const EditState& before, const KeyboardInput& keys) {
  EditHistory& history = editor.history;
  const std::vector<int> pressed = KeysBeginningAStep(history, keys);
  if (!pressed.empty()) {
    // A fresh press replaces the whole list, so keys still held from an earlier press no longer
    // keep the step open.
    history.openKeys = pressed;
  } else {
    std::erase_if(history.openKeys, [&](int code) { return !keys.Held(code); });
  }

  const EditState after = EditStateOf(editor);
  if (history.moved) {
    // Whatever else the frame changed after the undo is a step of its own.
    history.moved = false;
    history.stepOpen = false;
    // The step starts from the state the undo produced, not from the one the frame began with,
    // which already lies on the redo stack.
    if (history.afterMove && after != *history.afterMove) Keep(history, *history.afterMove);
    history.afterMove.reset();
  } else if (after != before) {
    // A key held for 30 frames of changes keeps one snapshot, from before the first change;
    // another press midway adds a second.
    if (!history.stepOpen || !pressed.empty()) Keep(history, before);
    history.stepOpen = true;
  }
  // With no key left open the next change starts its own step, as does each change made without a
  // key.
  if (history.openKeys.empty()) history.stepOpen = false;
}

/*
 * Handles the keys of the help page and of the value entry, which lie over the editor. OverlayKeys
 * looks at the open help page first, then at an open entry, and last at the keys that open either,
 * so at most one is open through these keys. A true result tells the caller that the frame's keys
 * are used up. Typed text lives in the entry until Enter parses it and stores the value.
 */
#include "editor/overlay_keys.h"

#include <array>
#include <optional>
#include <utility>

namespace {

constexpr int F1 = 0x3B;
constexpr int Backspace = 0x0E;
constexpr std::size_t MaxTyped = 8;
constexpr std::array<std::pair<int, EntryField>, 3> EntryKeyFields = {{
    {0x3C, EntryField::Bpm},  // F2
    {0x3D, EntryField::Tail},  // F3
    {0x3E, EntryField::StartNumber},  // F4
}};

void SetEntryValue(SliceEditor& editor, EntryField field, std::int32_t value) {
  switch (field) {
    case EntryField::Bpm:
      // The BPM value is in hundredths: 12345 becomes 123 whole and 45 hundredths.
      editor.layout.bpmWhole = value / 100;
      editor.layout.bpmHundredths = value % 100;
      return;
    case EntryField::Tail: editor.layout.tailMs = value; return;
    case EntryField::StartNumber: editor.startNumber = value; return;
  }
}

void CloseEntry(SliceEditor& editor, KeyboardInput& keys) {
  editor.entry.reset();
  // The key that closed the entry may still be down; it must not act as an editor command too.
  keys.IgnoreHeldKeys();
}

void EntryKeys(SliceEditor& editor, KeyboardInput& keys) {
  ValueEntry& entry = *editor.entry;
  if (keys.FirstPress(key::Escape)) return CloseEntry(editor, keys);
  if (keys.FirstPress(key::Enter) || keys.FirstPress(key::NumpadEnter)) {
    const std::optional<std::int32_t> value = ParseEntry(entry.field, entry.typed);
    if (!value) {
      // The entry stays open with its text, so the value can be corrected; the next accepted
      // character or deletion clears the mark.
      entry.refused = true;
      return;
    }
    SetEntryValue(editor, entry.field, *value);
    return CloseEntry(editor, keys);
  }
  if (keys.Fires(Backspace) && !entry.typed.empty()) {
    entry.typed.pop_back();
    entry.refused = false;
  }
  for (int code = 0; code < key::Count; ++code) {
    if (!keys.FirstPress(code)) continue;
    const char typed = EntryCharacter(entry.field, code);
    // Keys with no character for this field give 0 and are skipped, as is whatever comes after the
    // eighth character.
    if (typed == 0 || entry.typed.size() >= MaxTyped) continue;
    entry.typed.push_back(typed);
    entry.refused = false;
  }
}

}  // namespace

bool OverlayOpen(const SliceEditor& editor) { return editor.helpShown || editor.entry.has_value(); }

bool OverlayKeys(SliceEditor& editor, KeyboardInput& keys) {
  if (editor.helpShown) {
    if (keys.AnyFirstPress()) {
      editor.helpShown = false;
      keys.IgnoreHeldKeys();
    }
    return true;
  }
  if (editor.entry) {
    EntryKeys(editor, keys);
    return true;
  }
  if (keys.FirstPress(F1)) {
    editor.helpShown = true;
    keys.IgnoreHeldKeys();
    return true;
  }
  for (const auto& [code, field] : EntryKeyFields) {
    if (!keys.FirstPress(code)) continue;
    editor.entry = ValueEntry{field, {}, false};
    keys.IgnoreHeldKeys();
    return true;
  }
  return false;
}

#pragma once
#include <string>
#include <vector>

#include "editor/slice_editor.h"
#include "screen/screen_renderer.h"

// The page F1 shows: every key, grouped, with the state of each toggle.
struct HelpPageText {
  std::string title;
  std::vector<std::string> left;
  std::vector<std::string> right;
};
HelpPageText HelpPage(const SliceEditor& editor);

// The entry box's lines: what is typed, the keys, the range (and, after a
// refused Enter, that the value is outside it).
struct EntryText {
  std::string title;
  std::vector<std::string> lines;
};
EntryText EntryBox(const ValueEntry& entry);

// Drawn last, over the editor, when the page or an entry is open.
void DrawOverlay(ScreenRenderer& renderer, const SliceEditor& editor, std::int32_t frameCounter);

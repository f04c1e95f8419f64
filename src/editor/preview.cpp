#include "editor/preview.h"

#include <algorithm>
#include <optional>

#include "ports/key_codes.h"
#include "slicing/slice_builder.h"
#include "slicing/tick_mapping.h"

namespace {

// The marker at or below `tick`; tick 0 always carries one.
std::int32_t SliceStartAt(const SliceEditor& editor, std::int32_t tick) {
  std::int32_t start = std::clamp(tick, 0, MarkerEnd);
  while (start > 0 && !editor.MarkerAt(start)) --start;
  return start;
}

// The first marker after `tick`, or the end of the sound when none comes before it.
std::int32_t SliceEndAfter(const SliceEditor& editor, std::int32_t tick) {
  std::int32_t end = tick + 1;
  while (end < editor.lengthTicks && !editor.MarkerAt(end)) {
    if (end >= MarkerEnd) return editor.lengthTicks;  // no markers beyond the array
    ++end;
  }
  return end;
}

}  // namespace

void PreviewSlice(SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return;
  SoundOutput& output = services.soundOutput;
  const KeyboardInput& keyboard = services.keyboard;
  const bool moving = keyboard.FirstPress(key::P);
  const bool staying = keyboard.FirstPress(key::Enter);
  if (!moving && !staying) return;

  output.StopPreview();
  editor.cursorPlayback = {};  // a slice preview replaces the playback from the cursor
  if (staying && editor.playing) return;

  const std::int32_t start = SliceStartAt(editor, editor.cursor);
  const std::int32_t end = SliceEndAfter(editor, editor.cursor);
  if (moving) editor.cursor = end;
  const TickGrid grid = editor.SoundTickGrid();
  const std::optional<SoundClip> slice = BuildSlice(*editor.sound, TickToSample(grid, start), TickToSample(grid, end),
                                                    editor.layout.tailMs, editor.silenceDb);
  if (slice) output.PlayPreview(*slice);
}

#include "slicing/preview.h"

#include <algorithm>

#include "platform/key_codes.h"
#include "platform/platform_services.h"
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

void PreviewSlice(SliceEditor& editor) {
  if (!editor.sound || !editor.platform) return;
  SoundOutput& output = editor.platform->soundOutput;
  const KeyboardInput& keyboard = editor.platform->keyboard;
  const bool moving = keyboard.FirstPress(key::P);
  const bool staying = keyboard.FirstPress(key::Enter);
  if (!moving && !staying) return;

  output.StopPreview();
  if (staying && editor.playing) return;

  const std::int32_t start = SliceStartAt(editor, editor.cursor);
  const std::int32_t end = SliceEndAfter(editor, editor.cursor);
  if (moving) editor.cursor = end;
  BuildSlice(editor, std::string(), TickToSample(editor, start), TickToSample(editor, end), editor.tailMs, true);
}

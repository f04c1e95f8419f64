/*
 * Marks the tick being heard with a bar on the shown page.
 */
#include "screen/playhead.h"

#include "editor/cursor_playback.h"
#include "screen/editing_area.h"

void DrawPlayhead(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart) {
  const std::optional<std::int64_t> tick = PlayheadTick(editor);
  if (!tick) return;
  const std::int64_t t = *tick - pageStart;
  if (t < 0 || t >= PageTicks) return;
  // Page tick 400 lies in the second column: x is 152, rows 455 and 456.
  renderer.DrawRect(PlayheadColour, area::ColumnX(t), area::TickRow(t) - (PlayheadRows - 1), area::ColumnWidth,
                    PlayheadRows);
}

#pragma once
#include <cstdint>

#include "editor/slice_editor.h"
#include "screen/screen_renderer.h"

// The play-head of the playback from the cursor: a line across the column at
// the row of the tick being heard, when that tick is on the page shown.
void DrawPlayhead(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart);

inline constexpr std::uint32_t PlayheadColour = 0xFFFFA000u;

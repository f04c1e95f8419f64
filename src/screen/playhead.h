#pragma once
#include <cstdint>

#include "editor/slice_editor.h"
#include "screen/screen_renderer.h"

// The play-head of the playback from the cursor: a line across the column at
// the row of the tick being heard and the row above it, when that tick is on
// the page shown. Two rows and a light amber, so that it stands out over the
// dark red block of the cursor's measure as over black.
void DrawPlayhead(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart);

inline constexpr std::uint32_t PlayheadColour = 0xFFFFD040u;
inline constexpr int PlayheadRows = 2;

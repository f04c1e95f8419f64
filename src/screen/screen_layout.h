#pragma once
#include <cstdint>

#include "editor/slice_editor.h"
#include "screen/column_waveform.h"
#include "screen/screen_renderer.h"

// Draws the editor screen into the renderer's open frame; reads the editor,
// changes nothing. The cursor blinks on `frameCounter` (keyboard updates).
// The picture depends on the editor, the counter's parity and whether the
// peak summary is ready, nothing else: the frame loop presents a kept picture
// again for an editor equal to the one it showed (program/frame_memo.h).
// The column waveform's bars are kept in `columnWaveCache` from frame to
// frame when one is given.
void DrawScreen(const SliceEditor& editor, ScreenRenderer& renderer, std::int32_t frameCounter,
                ColumnWaveCache* columnWaveCache = nullptr);

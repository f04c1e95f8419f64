#pragma once
#include "editor/slice_editor.h"
#include "screen/screen_texts.h"

// "[O] 出力：WAV" (or "WAV 44.1k", "OGG q5", "OGG 44.1k") at x = 4 in the free
// row between the key list and the parameter lines.
ScreenText OutputFormatLine(const SliceEditor& editor);

// "[U] 重複共有：OFF" (or "ON") at x = 4 in the free row above the key list.
ScreenText ShareDuplicatesLine(const SliceEditor& editor);

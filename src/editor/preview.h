#pragma once
#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// Keys P and Enter: plays the slice around the cursor (P then moves the cursor
// to its end); Enter while playing stops the preview.
void PreviewSlice(SliceEditor& editor, EditorServices& services);

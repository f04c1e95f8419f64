#pragma once
#include "editor/slice_editor.h"

// Draws the editor screen into the open frame; reads the editor, changes nothing.
void DrawScreen(const SliceEditor& editor);

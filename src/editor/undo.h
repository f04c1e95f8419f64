#pragma once
#include "editor/edit_history.h"
#include "editor/keyboard_input.h"
#include "editor/slice_editor.h"

EditState EditStateOf(const SliceEditor& editor);
void PutEditState(SliceEditor& editor, const EditState& state);

// Ctrl+Z / Ctrl+Y: back / forward one step; false when there is none.
bool UndoEdit(SliceEditor& editor);
bool RedoEdit(SliceEditor& editor);

// Called once per frame after the frame's state is settled, with the state
// the frame began with: keeps `before` as a new step when the frame changed
// the state, unless the change joins the open step.
void RecordEditStep(SliceEditor& editor, const EditState& before, const KeyboardInput& keys);

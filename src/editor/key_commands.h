#pragma once
#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// Applies every key command whose condition holds this frame, in the fixed
// order. True when an export it started stopped on the quit request.
bool ApplyKeyCommands(SliceEditor& editor, EditorServices& services);

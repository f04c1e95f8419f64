#pragma once
#include "editor/slice_editor.h"

// Key M after its question: writes every slice as a numbered WAV beside the
// sound, showing progress. True when it stopped on the quit request.
bool ExportAllSlices(SliceEditor& editor);

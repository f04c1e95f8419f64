#pragma once
#include "editor/slice_editor.h"

// Key V: the markers to the clipboard as object data text.
void WriteObjectData(SliceEditor& editor);
// Key B: object data text from the clipboard back into markers.
void ReadObjectData(SliceEditor& editor);

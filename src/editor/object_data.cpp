#include "editor/object_data.h"

// Seams: the clipboard text lands with the layout files.
void WriteObjectData(SliceEditor&) {}
void ReadObjectData(SliceEditor&) {}

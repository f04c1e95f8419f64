#include "slicing/preview.h"

// Seam: the preview lands with slicing.
void PreviewSlice(SliceEditor&) {}

#include "slicing/batch_export.h"

// Seam: the export lands with slicing.
bool ExportAllSlices(SliceEditor&) { return false; }

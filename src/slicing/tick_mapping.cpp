#include "slicing/tick_mapping.h"

// Seam: the mapping lands with slicing.
std::int32_t TickToSample(const SliceEditor&, std::int64_t) { return 0; }

#include "screen/screen_layout.h"

// Seam: the screen lands with the renderer.
void DrawScreen(const SliceEditor&) {}

#include "editor/sound_replacement.h"

// Seam: loading lands with the sound files.
void ReplaceSound(SliceEditor&, const std::string&) {}

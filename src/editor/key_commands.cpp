#include "editor/key_commands.h"

// Seam: the key commands land with the editing spine.
bool ApplyKeyCommands(SliceEditor&) { return false; }

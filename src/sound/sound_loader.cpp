#include "sound/sound_loader.h"

// Seam: the loaders land with the sound files.
SoundLoadResult LoadSound(const std::string&) { return {std::nullopt, SoundLoadError::CannotOpen}; }

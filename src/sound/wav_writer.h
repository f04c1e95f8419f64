#pragma once
#include <string>

#include "sound/sound_clip.h"

// Writes the record as a PCM WAV file with the 44-byte header. False when the
// file could not be created or written completely.
bool WriteWav(const SoundClip& record, const std::string& fileName);

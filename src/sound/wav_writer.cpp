#include "sound/wav_writer.h"

// Seam: the writer lands with the sound files.
bool WriteWav(const SoundClip&, const std::string&) { return false; }

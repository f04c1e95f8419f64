#include "sound/demo_loop.h"

#include "sound/wav_writer.h"

// Seam: the synthesiser lands with the sound files.
SoundClip MakeDemoLoop() { return MakeEmptySound(44100, 0, 16, 2); }

bool WriteDemoLoop(const std::string& fileName) { return WriteWav(MakeDemoLoop(), fileName); }

#pragma once
#include <string>

#include "base/byte_file.h"
#include "sound/sound_clip.h"

// Four bars of kick, snare and hats at 120 BPM (352,800 frames), 44.1 kHz,
// 16-bit stereo, in value form; the same samples on every call.
SoundClip MakeDemoLoop();
// Writes the demo loop as a WAV file.
FileResult WriteDemoLoop(const std::string& fileName);

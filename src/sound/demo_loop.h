#pragma once
#include <string>

#include "sound/sound_clip.h"

// A few bars of kick, snare and hats at 120 BPM, 44.1 kHz, 16-bit stereo, in value form.
SoundClip MakeDemoLoop();
// Writes the demo loop as a WAV file; false when it could not be written.
bool WriteDemoLoop(const std::string& fileName);

#include "platform/sound_output.h"

// Seam: the preview voice is wired with the slicing work.
SoundOutput::SoundOutput(AudioVoice* voice) : voice_(voice) {}

void SoundOutput::PlayPreview(const SoundClip&) {}

void SoundOutput::StopPreview() {}

bool SoundOutput::PollPlaying() { return false; }

#pragma once
#include "ports/audio_voice.h"
#include "sound/sound_clip.h"

// The editor's one path to the loudspeaker: a single preview voice.
// Without a voice (no device) nothing plays and the poll answers false.
class SoundOutput {
 public:
  explicit SoundOutput(AudioVoice* voice);

  // Plays a value-form clip once from its start; the clip is left unchanged.
  void PlayPreview(const SoundClip& clip);
  // Stops and rewinds the preview; harmless when nothing plays.
  void StopPreview();
  // True while the preview is playing.
  bool PollPlaying();

 private:
  AudioVoice* voice_;
};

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
  // Plays PCM bytes once from their start (the playback from the cursor).
  void PlayPcm(std::vector<std::uint8_t> bytes, PcmFormat format);
  // Frames heard of what plays now, as the voice tells (empty when it cannot).
  std::optional<std::int64_t> PlayedFrames();
  // Stops and rewinds the preview; harmless when nothing plays.
  void StopPreview();
  // True while the preview is playing.
  bool PollPlaying();

 private:
  AudioVoice* voice_;
};

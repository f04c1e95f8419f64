#pragma once
#include <SDL.h>

#include "ports/audio_voice.h"

// One SDL audio device opened at the clip's own rate and channels, fed from a
// queue. Without a usable device it falls back to SDL's silent dummy driver.
class SdlAudioVoice : public AudioVoice {
 public:
  SdlAudioVoice();
  ~SdlAudioVoice() override;
  SdlAudioVoice(const SdlAudioVoice&) = delete;
  SdlAudioVoice& operator=(const SdlAudioVoice&) = delete;

  bool Play(std::vector<std::uint8_t> bytes, PcmFormat format) override;
  void Stop() override;
  bool IsPlaying() override;
  // What the device has taken from the queue, less the buffer it is still
  // playing out, moved on by the time since it took it.
  std::optional<std::int64_t> PlayedFrames() override;

 private:
  bool OpenFor(const PcmFormat& format);
  bool TryOpen(const PcmFormat& format);
  void Close();
  void UseDummyDriver();

  bool subsystemUp_ = false;
  bool dummy_ = false;
  SDL_AudioDeviceID device_ = 0;
  PcmFormat openFormat_;
  SDL_AudioSpec obtained_{};
  bool playing_ = false;
  bool queueEmptied_ = false;
  Uint64 queueEmptiedAtMs_ = 0;
  // The played position: bytes queued by the last Play, bytes per frame, and
  // when the device last took frames from the queue.
  std::int64_t queuedBytes_ = 0;
  std::int64_t frameBytes_ = 0;
  std::int64_t lastTaken_ = -1;
  Uint64 lastTakenAt_ = 0;
};

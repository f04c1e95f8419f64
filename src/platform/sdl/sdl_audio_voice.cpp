#include "platform/sdl/sdl_audio_voice.h"

namespace {

// SDL 2.26's resampling stream keeps back its last 512 input frames.
constexpr int ResamplerHoldFrames = 512;
constexpr int DeviceBufferFrames = 1024;

bool SameFormat(const PcmFormat& a, const PcmFormat& b) {
  return a.sampleRate == b.sampleRate && a.channels == b.channels && a.bitsPerSample == b.bitsPerSample;
}

}  // namespace

SdlAudioVoice::SdlAudioVoice() {
  subsystemUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!subsystemUp_) UseDummyDriver();
}

SdlAudioVoice::~SdlAudioVoice() {
  Close();
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioVoice::UseDummyDriver() {
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  subsystemUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  dummy_ = true;
}

void SdlAudioVoice::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  playing_ = false;
}

bool SdlAudioVoice::TryOpen(const PcmFormat& format) {
  SDL_AudioSpec desired{};
  desired.freq = format.sampleRate;
  desired.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  desired.channels = static_cast<Uint8>(format.channels);
  desired.samples = DeviceBufferFrames;
  // No allowed changes: SDL converts to what the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained_, 0);
  if (device_) openFormat_ = format;
  return device_ != 0;
}

bool SdlAudioVoice::OpenFor(const PcmFormat& format) {
  if (device_ && SameFormat(format, openFormat_)) return true;
  Close();
  if (format.sampleRate <= 0 || format.channels < 1 || format.channels > 8) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (!subsystemUp_) return false;
  if (TryOpen(format)) return true;
  if (dummy_) return false;
  // No sound card: keep going silently.
  UseDummyDriver();
  return subsystemUp_ && TryOpen(format);
}

bool SdlAudioVoice::Play(std::vector<std::uint8_t> bytes, PcmFormat format) {
  if (bytes.empty() || !OpenFor(format)) {
    playing_ = false;
    return false;
  }
  SDL_PauseAudioDevice(device_, 1);
  SDL_ClearQueuedAudio(device_);
  const std::size_t frameBytes = static_cast<std::size_t>(format.channels) * (format.bitsPerSample / 8);
  bytes.resize(bytes.size() + ResamplerHoldFrames * frameBytes, format.bitsPerSample == 8 ? 0x80 : 0x00);
  if (SDL_QueueAudio(device_, bytes.data(), static_cast<Uint32>(bytes.size())) != 0) {
    playing_ = false;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  playing_ = true;
  queueEmptied_ = false;
  return true;
}

void SdlAudioVoice::Stop() {
  if (!device_) return;
  SDL_PauseAudioDevice(device_, 1);
  SDL_ClearQueuedAudio(device_);
  playing_ = false;
}

bool SdlAudioVoice::IsPlaying() {
  if (!playing_ || !device_) return false;
  if (SDL_GetQueuedAudioSize(device_) > 0) return true;
  // The queue empties before the device has played its last buffer.
  const Uint64 now = SDL_GetTicks64();
  if (!queueEmptied_) {
    queueEmptied_ = true;
    queueEmptiedAtMs_ = now;
  }
  const Uint64 deviceBufferMs = obtained_.freq > 0 ? obtained_.samples * 1000ull / obtained_.freq + 1 : 0;
  if (now - queueEmptiedAtMs_ < deviceBufferMs) return true;
  playing_ = false;
  return false;
}

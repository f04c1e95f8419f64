/*
 * Plays one PCM clip at a time by queueing all of it on an SDL device and letting SDL pull from
 * the queue. Play opens or reuses a device for the clip's format, replaces what was queued and
 * records the sizes and marks that IsPlaying and PlayedFrames later read. Both work out their
 * answer from the queue's remaining size plus a clock, because the queue runs ahead of what is
 * heard. When no real device opens, the object changes to the dummy driver and stays with it.
 */
#include "platform/sdl/sdl_audio_voice.h"

#include <algorithm>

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
  // SDL picks its driver when the subsystem starts, so it is shut down and started again after the
  // hint is set. The override priority makes the hint win over an environment variable.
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
  // Clips of the same format share the open device; any other format closes it first, even if the
  // new one then turns out to be unusable.
  if (device_ && SameFormat(format, openFormat_)) return true;
  Close();
  if (format.sampleRate <= 0 || format.channels < 1 || format.channels > 8) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (!subsystemUp_) return false;
  if (TryOpen(format)) return true;
  // The dummy driver is the last resort, so its failure is final.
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
  // Paused and emptied first, so that the rest of the previous clip is not heard before this one.
  SDL_PauseAudioDevice(device_, 1);
  SDL_ClearQueuedAudio(device_);
  const std::size_t frameBytes = static_cast<std::size_t>(format.channels) * (format.bitsPerSample / 8);
  // Silence at the end pushes the clip's last frames out of the resampler. For 16-bit stereo a
  // frame is 2 * 2 = 4 bytes, so 512 * 4 = 2048 bytes are added. Unsigned 8-bit samples are silent
  // at their midpoint, 0x80, and not at zero.
  bytes.resize(bytes.size() + ResamplerHoldFrames * frameBytes, format.bitsPerSample == 8 ? 0x80 : 0x00);
  if (SDL_QueueAudio(device_, bytes.data(), static_cast<Uint32>(bytes.size())) != 0) {
    playing_ = false;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  playing_ = true;
  queueEmptied_ = false;
  // Counts the added silence too, so the played position can run past the clip's own last frame.
  queuedBytes_ = static_cast<std::int64_t>(bytes.size());
  frameBytes_ = static_cast<std::int64_t>(frameBytes);
  // No real count is -1, so the first PlayedFrames call sees a change and sets the time mark.
  lastTaken_ = -1;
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
  // The wait starts at the first call that finds the queue empty, so the end is noticed only as
  // promptly as this is called.
  if (!queueEmptied_) {
    queueEmptied_ = true;
    queueEmptiedAtMs_ = now;
  }
  // For 1024 frames at 44100 Hz this is 23 + 1 = 24 ms; the extra one makes up for the division
  // rounding down.
  const Uint64 deviceBufferMs = obtained_.freq > 0 ? obtained_.samples * 1000ull / obtained_.freq + 1 : 0;
  if (now - queueEmptiedAtMs_ < deviceBufferMs) return true;
  playing_ = false;
  return false;
}

std::optional<std::int64_t> SdlAudioVoice::PlayedFrames() {
  if (!playing_ || !device_ || frameBytes_ <= 0 || openFormat_.sampleRate <= 0) return std::nullopt;
  const std::int64_t rate = openFormat_.sampleRate;
  const std::int64_t taken = (queuedBytes_ - static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_))) / frameBytes_;
  const Uint64 now = SDL_GetPerformanceCounter();
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  if (taken != lastTaken_) {
    lastTaken_ = taken;
    lastTakenAt_ = now;
  }
  // The device plays out what it took over one buffer's time, in the clip's frames.
  const std::int64_t buffer = obtained_.freq > 0 ? std::int64_t{obtained_.samples} * rate / obtained_.freq : 0;
  const auto since = static_cast<std::int64_t>((now - lastTakenAt_) * rate / frequency);
  // With 4096 frames taken, a buffer of 1024 and 441 frames' time since the last take, 4096 - 1024
  // + 441 = 3513 are heard. The min stops the estimate at what was taken if the device takes
  // nothing more.
  const std::int64_t heard = taken - buffer + std::min(since, buffer);
  // Before the first buffer has played out the estimate can be negative, and it is then reported
  // as 0.
  return std::clamp<std::int64_t>(heard, 0, queuedBytes_ / frameBytes_);
}

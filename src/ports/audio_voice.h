#pragma once
#include <cstdint>
#include <optional>
#include <vector>

struct PcmFormat {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
};

// One voice that plays one buffer of little-endian PCM once from its start.
class AudioVoice {
 public:
  virtual ~AudioVoice() = default;
  // Replaces whatever was playing. Returns false when nothing can play.
  virtual bool Play(std::vector<std::uint8_t> bytes, PcmFormat format) = 0;
  // Stops and rewinds; harmless when idle.
  virtual void Stop() = 0;
  // True from Play until the last sample has been heard or Stop was called.
  virtual bool IsPlaying() = 0;
  // Frames of the buffer heard so far: what the device has played, less its
  // latency, so a picture drawn from it is in step with the sound. Empty when
  // nothing plays or the voice cannot tell.
  virtual std::optional<std::int64_t> PlayedFrames() { return std::nullopt; }
};

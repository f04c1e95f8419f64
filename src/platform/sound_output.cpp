#include "platform/sound_output.h"

#include <algorithm>

namespace {

// The little-endian data bytes of a value-form clip, as its byte form would
// hold them, made without touching the clip: every entry, paired or not.
std::vector<std::uint8_t> PcmBytes(const SoundClip& clip) {
  const std::size_t count = static_cast<std::size_t>(std::max(clip.entryCount, 0));
  std::vector<std::uint8_t> bytes(count);
  if (clip.bitsPerSample == 8) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(clip.entries[i]);
    return bytes;
  }
  std::size_t i = 0;
  for (; i + 1 < count; i += 2) {
    const auto value = static_cast<std::uint16_t>(std::clamp(clip.entries[i], -32768, 32767));
    bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  if (i < count) bytes[i] = static_cast<std::uint8_t>(clip.entries[i]);
  return bytes;
}

}  // namespace

SoundOutput::SoundOutput(AudioVoice* voice) : voice_(voice) {}

void SoundOutput::PlayPreview(const SoundClip& clip) {
  if (!voice_) return;
  // Building the new preview always lets go of the old one, even when the new
  // clip is empty and nothing can play.
  if (clip.entryCount <= 0) {
    voice_->Stop();
    return;
  }
  voice_->Play(PcmBytes(clip), PcmFormat{clip.sampleRate, clip.channels, clip.bitsPerSample});
}

void SoundOutput::StopPreview() {
  if (voice_) voice_->Stop();
}

bool SoundOutput::PollPlaying() { return voice_ && voice_->IsPlaying(); }

#include "editor/sound_output.h"

#include <algorithm>
#include <utility>

#include "sound/wav_writer.h"

namespace {

// The little-endian data bytes of a value-form clip, as its byte form would
// hold them, made without touching the clip: every entry, paired or not.
std::vector<std::uint8_t> PcmBytes(const SoundClip& clip) {
  const std::size_t count = static_cast<std::size_t>(std::max(clip.entryCount, 0));
  std::vector<std::uint8_t> bytes(count);
  PutDataBytes(clip, count, bytes.data());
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

void SoundOutput::PlayPcm(std::vector<std::uint8_t> bytes, PcmFormat format) {
  if (!voice_) return;
  if (bytes.empty()) {
    voice_->Stop();
    return;
  }
  voice_->Play(std::move(bytes), format);
}

std::optional<std::int64_t> SoundOutput::PlayedFrames() {
  return voice_ ? voice_->PlayedFrames() : std::nullopt;
}

void SoundOutput::StopPreview() {
  if (voice_) voice_->Stop();
}

bool SoundOutput::PollPlaying() { return voice_ && voice_->IsPlaying(); }

#include "slicing/slice_encoding.h"

#include "sound/ogg_writer.h"
#include "sound/resampler.h"
#include "sound/wav_writer.h"

namespace {

constexpr std::size_t WavHeaderSize = 44;

// The data of a 44-byte-header WAV as 16-bit values.
std::vector<std::int16_t> SamplesOf(const std::vector<std::uint8_t>& wavBytes) {
  std::vector<std::int16_t> samples;
  if (wavBytes.size() <= WavHeaderSize) return samples;
  samples.resize((wavBytes.size() - WavHeaderSize) / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(wavBytes[WavHeaderSize + 2 * i] | wavBytes[WavHeaderSize + 2 * i + 1] << 8);
  return samples;
}

void PutWav(const std::vector<std::int16_t>& samples, const SoundClip& sound, std::int32_t rate,
            std::vector<std::uint8_t>& bytes) {
  SoundClip format;
  format.sampleRate = rate;
  format.bitsPerSample = 16;
  format.channels = sound.channels;
  bytes.clear();
  AppendWavHeader(bytes, format, static_cast<std::int32_t>(samples.size() * 2));
  for (const std::int16_t sample : samples) {
    bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
  }
}

}  // namespace

void EncodeSliceFile(const std::vector<std::uint8_t>& wavBytes, const SoundClip& sound, const SliceOutput& output,
                     int serial, std::vector<std::uint8_t>& bytes) {
  const std::int32_t rate = output.RateFor(sound.sampleRate);
  std::vector<std::int16_t> samples = SamplesOf(wavBytes);
  if (rate != sound.sampleRate) samples = ResampleSixteenBit(samples, sound.channels, sound.sampleRate, rate);
  if (output.ogg)
    bytes = OggVorbisFileBytes(samples, sound.channels, rate, output.oggQuality, serial);
  else
    PutWav(samples, sound, rate, bytes);
}

int SliceStreamSerial(int number) { return 0x6D760000 + number; }

/*
 * Turns the WAV bytes of one slice into the bytes of its final file. The 16-bit samples are taken
 * from behind the header, resampled if the wanted rate differs from the sound's, then put behind a
 * new WAV header or handed to the Ogg Vorbis encoder. The working sample buffers outlive a call,
 * so each call refills them from scratch.
 */
#include "slicing/slice_encoding.h"

#include "base/thread_reuse.h"
#include "sound/ogg_writer.h"
#include "sound/resampler.h"
#include "sound/wav_writer.h"

namespace {

constexpr std::size_t WavHeaderSize = 44;

// The data of a 44-byte-header WAV as 16-bit values into `samples`.
void PutSamplesOf(const std::vector<std::uint8_t>& wavBytes, std::vector<std::int16_t>& samples) {
  samples.clear();
  if (wavBytes.size() <= WavHeaderSize) return;
  // 48 bytes give (48 - 44) / 2 = 2 samples; an odd last byte is dropped.
  samples.resize((wavBytes.size() - WavHeaderSize) / 2);
  const std::uint8_t* data = wavBytes.data() + WavHeaderSize;
  // Low byte first: 0xFE 0xFF joins to 65534, which the cast turns into -2.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
}

void PutWav(const std::vector<std::int16_t>& samples, const SoundClip& sound, std::int32_t rate,
            std::vector<std::uint8_t>& bytes) {
  SoundClip format;
  format.sampleRate = rate;
  format.bitsPerSample = 16;
  format.channels = sound.channels;
  bytes.clear();
  AppendWavHeader(bytes, format, static_cast<std::int32_t>(samples.size() * 2));
  // Measured after the append, so the samples start right behind whatever header was written.
  const std::size_t header = bytes.size();
  bytes.resize(header + samples.size() * 2);
  std::uint8_t* data = bytes.data() + header;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(samples[i]);
    data[2 * i] = static_cast<std::uint8_t>(value);
    data[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
}

}  // namespace

SliceBytesOutcome EncodeSliceFile(const std::vector<std::uint8_t>& wavBytes, const SoundClip& sound,
                                  const SliceOutput& output, int serial, std::vector<std::uint8_t>& bytes) {
  const std::int32_t rate = output.RateFor(sound.sampleRate);
  // Kept per thread: a maker reuses them slice after slice instead of
  // faulting in fresh pages each time.
  MORVELAN_REUSED_PER_THREAD std::vector<std::int16_t> samples;
  MORVELAN_REUSED_PER_THREAD std::vector<std::int16_t> resampled;
  PutSamplesOf(wavBytes, samples);
  const std::vector<std::int16_t>* kept = &samples;
  if (rate != sound.sampleRate) {
    // Without channels the division would be by zero, so the check is skipped. It comes before the
    // resampling, so that a slice too large is turned away before `resampled` grows for it.
    if (sound.channels > 0 &&
        !ResampledFits(samples.size() / static_cast<std::size_t>(sound.channels), sound.channels, sound.sampleRate, rate)) {
      bytes.clear();
      return SliceBytesOutcome::TooLarge;
    }
    ResampleSixteenBit(samples, sound.channels, sound.sampleRate, rate, resampled);
    kept = &resampled;
  }
  if (output.ogg)
    bytes = OggVorbisFileBytes(*kept, sound.channels, rate, output.oggQuality, serial);
  else
    PutWav(*kept, sound, rate, bytes);
  return bytes.empty() ? SliceBytesOutcome::Refused : SliceBytesOutcome::Made;
}

int SliceStreamSerial(int number) { return 0x6D760000 + number; }

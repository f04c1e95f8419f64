/*
 * Sizes and indexes sound records and converts their entries between byte form and value form. One
 * entry stands for one byte of PCM data in both forms, so a 16-bit sample takes two. The
 * conversions rewrite the record itself and go by entryCount, not by the vector's size.
 */
#include "sound/sound_clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int64_t SoundClip::FrameCount() const {
  if (bitsPerSample <= 0 || channels <= 0) return 0;
  // Multiplied in 64 bits, as entryCount * 8 passes 32 bits from 2^28 entries on. 1764 entries of
  // 16-bit stereo give 14112 / 16 / 2 = 441 frames.
  return static_cast<std::int64_t>(entryCount) * 8 / bitsPerSample / channels;
}

std::int64_t SoundClip::EntryIndex(std::int64_t frame, int offset) const {
  return (frame * channels + offset) * bitsPerSample / 8;
}

SoundClip MakeEmptySound(std::int32_t sampleRate, std::int64_t frames, std::int32_t bitsPerSample,
                         std::int32_t channels) {
  SoundClip record;
  record.sampleRate = sampleRate;
  record.bitsPerSample = bitsPerSample;
  record.channels = channels;
  const std::int64_t count = frames * bitsPerSample * channels / 8;
  // A count past 32 bits would wrap into a negative size.
  record.entryCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
  record.entries.assign(static_cast<std::size_t>(record.entryCount), 0);
  return record;
}

void PutSixteenBitValues(const std::uint8_t* bytes, std::size_t count, std::int32_t* out) {
  for (std::size_t k = 0; k < count / 2; ++k) out[2 * k] = static_cast<std::int16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
}

void AppendSixteenBitValues(const std::uint8_t* bytes, std::size_t count, std::vector<std::int32_t>& entries) {
  const std::size_t start = entries.size();
  // The new entries start as 0, which value form needs between samples. Growing may move the
  // storage, so data() is taken afterwards.
  entries.resize(start + count);
  PutSixteenBitValues(bytes, count, entries.data() + start);
}

std::int32_t FloatSampleToSixteen(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value * 32768.0, -32768.0, 32767.0));
}

void ToValueForm(SoundClip& record) {
  if (record.bitsPerSample == 8) {
    std::vector<std::int32_t> widened(static_cast<std::size_t>(record.entryCount) * 2, 0);
    // Unsigned bytes are centred on 128: 0 gives -32768 and 255 gives 32512.
    for (std::int32_t i = 0; i < record.entryCount; ++i) widened[2 * i] = (record.entries[i] - 128) * 256;
    record.entries = std::move(widened);
    record.entryCount *= 2;
    record.bitsPerSample = 16;
    return;
  }
  for (std::int32_t i = 0; i + 1 < record.entryCount; i += 2) {
    const std::int32_t u = record.entries[i] + record.entries[i + 1] * 256;
    record.entries[i] = u >= 32768 ? u - 65536 : u;
    record.entries[i + 1] = 0;
  }
}

void ToByteForm(SoundClip& record) {
  if (record.bitsPerSample == 8) return;
  for (std::int32_t i = 0; i + 1 < record.entryCount; i += 2) {
    std::int32_t v = std::clamp(record.entries[i], -32768, 32767);
    // Division cuts towards zero, so a negative value first becomes its unsigned pattern: -2
    // becomes 65534, then bytes 254 and 255.
    if (v < 0) v += 65536;
    record.entries[i] = v % 256;
    record.entries[i + 1] = v / 256;
  }
}

#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sound in memory: one 32-bit entry per byte of PCM data. At rest the record
// is in value form: for 16-bit data entry 2k holds the signed value of sample k
// (interleaved) and entry 2k+1 holds 0. Byte form holds the little-endian data
// bytes 0..255 as they lie in a WAV data chunk.
struct SoundClip {
  std::string path;  // as received; empty for records made by MakeEmptySound
  std::int32_t sampleRate = 0;
  std::int32_t bitsPerSample = 0;
  std::int32_t channels = 0;
  std::int32_t entryCount = 0;        // entries in use; entries.size() may be larger
  std::vector<std::int32_t> entries;  // at least entryCount long

  // entryCount × 8 ÷ bitsPerSample ÷ channels, truncating, in 64 bits.
  std::int64_t FrameCount() const;
  // Entry index of channel offset `offset` in frame `frame`.
  std::int64_t EntryIndex(std::int64_t frame, int offset) const;
};

// A silent record of the given format with frames × bits × channels ÷ 8 entries.
// A frame count of zero or less gives an empty record.
SoundClip MakeEmptySound(std::int32_t sampleRate, std::int64_t frames, std::int32_t bitsPerSample,
                         std::int32_t channels);

// The values of `count` 16-bit little-endian data bytes into every other
// entry from `out` on (the entries between are left as they are: 0 in value
// form); an unpaired last byte is not read.
void PutSixteenBitValues(const std::uint8_t* bytes, std::size_t count, std::int32_t* out);

// `count` such bytes onto the end of value-form `entries`, which grow by `count`.
void AppendSixteenBitValues(const std::uint8_t* bytes, std::size_t count, std::vector<std::int32_t>& entries);

// Entries reserved ahead for a decoded stream whose header announces
// `announced`: no more than a compressed file of `fileBytes` plausibly holds
// (a header may lie; the entries grow past it as the samples come).
inline std::size_t EntriesToReserve(std::uint64_t announced, std::uint64_t fileBytes) {
  constexpr std::uint64_t kEntriesPerByte = 64;
  return static_cast<std::size_t>(std::min({announced, fileBytes * kEntriesPerByte, std::uint64_t{1} << 31}));
}

// A float sample (full scale ±1.0) as a 16-bit value: × 32768, cut towards
// zero and clamped (1.0 gives 32767, NaN 0).
std::int32_t FloatSampleToSixteen(double value);

// Byte form to value form; 8-bit data is widened to 16-bit (entryCount doubles).
void ToValueForm(SoundClip& record);
// Value form to byte form for 16-bit records (values clamped to 16 bits);
// an 8-bit record is left as it is.
void ToByteForm(SoundClip& record);

#include "sound/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "sound/entries_zeroed_ahead.h"

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kSmallBlockBytes = 1 << 16;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Bytes 2..15 of the KSDATAFORMAT_SUBTYPE GUIDs for PCM and float.
constexpr std::uint8_t kSubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
bool IdIs(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

struct WavFormat {
  std::uint16_t encoding = 0;  // kFormatPcm or kFormatFloat once resolved
  std::uint32_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t bitsPerSample = 0;  // the container width of one sample
};

struct ChunkPlace {
  std::uint64_t offset = 0;  // of the body
  std::uint64_t size = 0;    // cut to what the file holds
};

struct Chunks {
  std::optional<ChunkPlace> format;
  std::optional<ChunkPlace> data;
};

bool IsIdCharacter(std::uint8_t c) {
  return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether a chunk header starts at `at`: an id of letters, digits and spaces
// and a body that fits in the file. Sample bytes rarely pass both.
bool ChunkHeaderAt(ByteReader& file, std::uint64_t at, std::uint64_t fileSize) {
  std::uint8_t header[8];
  if (at + 8 > fileSize || file.ReadAt(at, header) != sizeof header) return false;
  return std::all_of(header, header + 4, IsIdCharacter) && Le32(header + 4) <= fileSize - at - 8;
}

// The body's size as the file holds it. A body that announces more than the
// file holds is cut to what is there, which also ends the walk. A data chunk
// that announces nothing but has sample bytes behind it instead of another
// chunk was never closed (a recording cut short): it runs to the end too.
std::uint64_t BodySize(ByteReader& file, const std::uint8_t* header, std::uint64_t bodyStart, std::uint64_t fileSize) {
  const std::uint64_t announced = Le32(header + 4);
  const std::uint64_t there = fileSize - bodyStart;
  if (announced == 0 && IdIs(header, "data") && !ChunkHeaderAt(file, bodyStart, fileSize)) return there;
  return std::min(announced, there);
}

// Walks the chunk headers after the 12-byte RIFF header.
Chunks FindChunks(ByteReader& file) {
  Chunks chunks;
  const std::uint64_t fileSize = file.Size();
  std::uint64_t at = 12;
  while (at + 8 <= fileSize && !(chunks.format && chunks.data)) {
    std::uint8_t header[8];
    if (file.ReadAt(at, header) != sizeof header) break;
    const std::uint64_t bodyStart = at + 8;
    const ChunkPlace place{bodyStart, BodySize(file, header, bodyStart, fileSize)};
    if (IdIs(header, "fmt ") && !chunks.format) chunks.format = place;
    if (IdIs(header, "data") && !chunks.data) chunks.data = place;
    at = bodyStart + place.size + (place.size % 2);  // odd-sized chunks carry a pad byte
  }
  return chunks;
}

// The encoding behind the format tag, through the subformat of an extensible
// chunk; 0 when it is neither integer nor float PCM.
std::uint16_t ResolveEncoding(std::span<const std::uint8_t> chunk) {
  const std::uint16_t tag = Le16(chunk.data());
  if (tag == kFormatPcm || tag == kFormatFloat) return tag;
  if (tag != kFormatExtensible || chunk.size() < 40) return 0;
  const std::uint8_t* subformat = chunk.data() + 24;
  if (std::memcmp(subformat + 2, kSubtypeTail, sizeof kSubtypeTail) != 0) return 0;
  const std::uint16_t subtype = Le16(subformat);
  return subtype == kFormatPcm || subtype == kFormatFloat ? subtype : 0;
}

std::optional<WavFormat> ParseFormat(ByteReader& file, const ChunkPlace& place) {
  std::uint8_t bytes[40];
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(place.size, sizeof bytes));
  const std::size_t got = file.ReadAt(place.offset, std::span<std::uint8_t>(bytes, wanted));
  if (got < 16) return std::nullopt;
  const std::span<const std::uint8_t> chunk(bytes, got);
  WavFormat format;
  format.encoding = ResolveEncoding(chunk);
  format.channels = Le16(chunk.data() + 2);
  format.sampleRate = Le32(chunk.data() + 4);
  format.bitsPerSample = Le16(chunk.data() + 14);
  return format;
}

bool IsSupported(const WavFormat& format) {
  if (format.encoding == kFormatFloat) return format.bitsPerSample == 32 || format.bitsPerSample == 64;
  if (format.encoding != kFormatPcm) return false;
  switch (format.bitsPerSample) {
    case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

// The 16-bit value of one sample: the top 16 bits of wider integers, float
// scaled by 32768 and clamped, unsigned 8-bit centred and widened.
std::int32_t SampleValue(const WavFormat& format, const std::uint8_t* p) {
  if (format.encoding == kFormatFloat) {
    if (format.bitsPerSample == 32) {
      const std::uint32_t bits = Le32(p);
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return FloatSampleToSixteen(value);
    }
    const std::uint64_t bits = Le32(p) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return FloatSampleToSixteen(value);
  }
  const std::size_t width = format.bitsPerSample / 8;
  if (width == 1) return (p[0] - 128) * 256;
  const std::uint16_t top = Le16(p + width - 2);
  return top >= 32768 ? top - 65536 : top;
}

// Writes each sample's value to every other entry, from `out` on; the
// entries between are left as they are (0 in value form). Filled through a
// pointer: one push_back per entry costs more than reading the file.
void ConvertSamples(const WavFormat& format, const std::uint8_t* source, std::size_t sampleCount, std::int32_t* out) {
  if (format.encoding == kFormatPcm && format.bitsPerSample == 16) {
    PutSixteenBitValues(source, 2 * sampleCount, out);
    return;
  }
  const std::size_t width = format.bitsPerSample / 8;
  for (std::size_t i = 0; i < sampleCount; ++i, source += width) out[2 * i] = SampleValue(format, source);
}

// Reads the data chunk block by block, so the file's bytes are never held
// whole beside the record, and hands each block to `convert` with the index
// of its first sample. False when the file ends early or fails.
template <typename Convert>
bool ForEachBlock(ByteReader& file, const WavFormat& format, const ChunkPlace& data, std::size_t sampleCount,
                  Convert convert) {
  const std::size_t width = format.bitsPerSample / 8;
  // An eighth of the data, from 64 KiB up to 1 MiB: a short sound's block,
  // read into again and again, touches few pages of memory (each first touch
  // is a page fault, which costs more than the read).
  const std::size_t blockBytes =
      std::min(std::clamp(sampleCount * width / 8, kSmallBlockBytes, kBlockBytes), sampleCount * width);
  const std::size_t samplesPerBlock = std::max<std::size_t>(blockBytes / width, 1);
  std::vector<std::uint8_t> block(samplesPerBlock * width);
  for (std::size_t done = 0; done < sampleCount;) {
    const std::size_t count = std::min(samplesPerBlock, sampleCount - done);
    const std::span<std::uint8_t> into(block.data(), count * width);
    if (file.ReadAt(data.offset + done * width, into) != into.size()) return false;
    convert(block.data(), done, count);
    done += count;
  }
  return true;
}

std::optional<SoundClip> DecodeSamples(ByteReader& file, const WavFormat& format, const ChunkPlace& data,
                                       std::size_t sampleCount, const LoadSplit& split) {
  SoundClip record;
  record.sampleRate = static_cast<std::int32_t>(format.sampleRate);
  record.channels = static_cast<std::int32_t>(format.channels);
  record.bitsPerSample = 16;
  record.entryCount = static_cast<std::int32_t>(sampleCount * 2);
  record.entries.reserve(sampleCount * 2);
  std::int32_t* const base = record.entries.data();  // the room reserved: growing never moves it

  // A second thread grows the entries with zeros ahead of the conversion, so
  // that the record's first touch overlaps reading and converting; without
  // it the entries grow here a block at a time.
  std::optional<EntriesZeroedAhead> zeroed;
  if (split.allowed && sampleCount > 0 && 2 * sampleCount >= split.fromEntries) {
    zeroed.emplace(record.entries, 2 * sampleCount, split.stepEntries);
    if (!zeroed->Started()) zeroed.reset();
  }
  const bool filled = ForEachBlock(file, format, data, sampleCount,
                                   [&](const std::uint8_t* source, std::size_t first, std::size_t count) {
                                     if (zeroed)
                                       zeroed->WaitFor(2 * (first + count));
                                     else
                                       record.entries.resize(2 * (first + count));
                                     ConvertSamples(format, source, count, base + 2 * first);
                                   });
  if (!filled) return std::nullopt;
  if (zeroed) zeroed->Finish();
  return record;
}

SoundLoadResult Failure(SoundLoadError error) { return {std::nullopt, error, {}, {}}; }

}  // namespace

bool LooksLikeWav(std::span<const std::uint8_t> head) {
  return head.size() >= 12 && IdIs(head.data(), "RIFF") && IdIs(head.data() + 8, "WAVE");
}

SoundLoadResult ReadWav(ByteReader& file, const LoadSplit& split) {
  std::uint8_t head[12];
  if (file.ReadAt(0, head) != sizeof head || !LooksLikeWav(head)) {
    return Failure(file.Failed() ? SoundLoadError::CannotOpen : SoundLoadError::UnknownFormat);
  }
  const Chunks chunks = FindChunks(file);
  if (file.Failed()) return Failure(SoundLoadError::CannotOpen);
  if (!chunks.format) return Failure(SoundLoadError::MissingFormatChunk);
  const std::optional<WavFormat> format = ParseFormat(file, *chunks.format);
  if (!format) return Failure(SoundLoadError::MissingFormatChunk);
  if (format->channels == 0 || format->bitsPerSample == 0 || format->sampleRate == 0)
    return Failure(SoundLoadError::BadFormat);
  if (format->sampleRate > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    return {std::nullopt, SoundLoadError::RateTooHigh, {}, {}, format->sampleRate};
  if (!IsSupported(*format)) return Failure(SoundLoadError::UnsupportedEncoding);
  if (!chunks.data) return Failure(SoundLoadError::MissingDataChunk);

  // Whole samples only: a cut-off last sample (an odd byte of 16-bit data) is dropped.
  const std::uint64_t sampleCount = chunks.data->size / (format->bitsPerSample / 8);
  if (sampleCount * 2 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    return Failure(SoundLoadError::TooLarge);
  std::optional<SoundClip> record = DecodeSamples(file, *format, *chunks.data, static_cast<std::size_t>(sampleCount), split);
  if (!record) return Failure(SoundLoadError::CannotOpen);
  return {std::move(record), SoundLoadError::None, {}, {}};
}

SoundLoadResult ReadWav(std::span<const std::uint8_t> file, const LoadSplit& split) {
  MemoryByteReader reader(file);
  return ReadWav(reader, split);
}

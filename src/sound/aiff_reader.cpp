/*
 * Decodes an AIFF or AIFF-C file into a 16-bit record without holding the whole file in memory.
 * The chunk list is walked first to find the format and the sound data, whose order in the file
 * does not matter. The format is then checked, since the sizes worked out later divide by its
 * sample width and channel count. Last, the samples are read block by block, each cut or scaled to
 * 16 bits and stored as a pair of entries: the value, then 0.
 */
#include "sound/aiff_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
// The top byte is widened to unsigned before its shift: as an int, 0x80 << 24 would not fit.
std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
bool IdIs(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

enum class Layout { BigEndian, LittleEndian, Float };

struct AiffFormat {
  std::uint32_t channels = 0;
  std::uint32_t frames = 0;  // as the COMM chunk announces them
  std::uint32_t bits = 0;
  double sampleRate = 0;
  Layout layout = Layout::BigEndian;
  bool known = true;  // false for a compression this reader does not decode
};

struct ChunkPlace {
  std::uint64_t offset = 0;  // of the body
  std::uint64_t size = 0;    // cut to what the file holds
};

// The 80-bit IEEE extended float of the sample rate.
double ExtendedToDouble(const std::uint8_t* p) {
  // 16383 is the exponent's bias; the further 63 is there because the mantissa is read as a whole
  // number although its binary point lies after the top bit. 44100 is stored as 40 0E AC 44 and
  // six zero bytes: 16398 - 16383 - 63 = -48, and 0xAC44 shifted up by 48 bits, times 2^-48, is
  // 44100.
  const int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383 - 63;
  std::uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa = mantissa << 8 | p[2 + i];
  const double value = std::ldexp(static_cast<double>(mantissa), exponent);
  return (p[0] & 0x80) != 0 ? -value : value;
}

std::optional<AiffFormat> ParseCommon(ByteReader& file, const ChunkPlace& place, bool compressed) {
  std::uint8_t bytes[22];
  // AIFF-C adds a four-letter compression type after the 18 bytes both kinds share. Plain AIFF
  // returns before those four bytes are looked at, as they were not read.
  const std::size_t wanted = compressed ? 22 : 18;
  if (place.size < wanted || file.ReadAt(place.offset, std::span<std::uint8_t>(bytes, wanted)) != wanted)
    return std::nullopt;
  AiffFormat format;
  format.channels = Be16(bytes);
  format.frames = Be32(bytes + 2);
  format.bits = Be16(bytes + 6);
  format.sampleRate = ExtendedToDouble(bytes + 8);
  if (!compressed || IdIs(bytes + 18, "NONE") || IdIs(bytes + 18, "twos")) return format;
  if (IdIs(bytes + 18, "sowt")) {
    format.layout = Layout::LittleEndian;
  } else if (IdIs(bytes + 18, "fl32") || IdIs(bytes + 18, "FL32")) {
    format.layout = Layout::Float;
    // Replaces the announced width, so that the sample size worked out from it is four bytes.
    format.bits = 32;
  } else if (IdIs(bytes + 18, "fl64") || IdIs(bytes + 18, "FL64")) {
    format.layout = Layout::Float;
    format.bits = 64;
  } else {
    // Still returned as a format, so that the caller can tell an encoding it does not decode from
    // a chunk that is missing or too short.
    format.known = false;
  }
  return format;
}

struct Chunks {
  std::optional<ChunkPlace> common;
  std::optional<ChunkPlace> sound;
};

// Keeps the first chunk of each kind and stops once it has both. A missing one stays empty, for
// the caller to report.
Chunks FindChunks(ByteReader& file) {
  Chunks chunks;
  const std::uint64_t fileSize = file.Size();
  // The chunks start after the 12-byte file header. Each round moves on by at least the 8 bytes of
  // a chunk header, so the walk ends even on chunks of size 0.
  for (std::uint64_t at = 12; at + 8 <= fileSize && !(chunks.common && chunks.sound);) {
    std::uint8_t header[8];
    if (file.ReadAt(at, header) != sizeof header) break;
    // The loop condition keeps the subtraction from going below zero. A chunk announcing more than
    // the file holds is cut to the rest, which also ends the walk.
    const ChunkPlace place{at + 8, std::min<std::uint64_t>(Be32(header + 4), fileSize - at - 8)};
    if (IdIs(header, "COMM") && !chunks.common) chunks.common = place;
    if (IdIs(header, "SSND") && !chunks.sound) chunks.sound = place;
    at = place.offset + place.size + (place.size % 2);  // odd-sized chunks carry a pad byte
  }
  return chunks;
}

// Integer samples are left-justified in their bytes: the top two bytes are the
// top 16 bits, whatever the width.
std::int32_t SampleValue(const AiffFormat& format, const std::uint8_t* p) {
  // Rounded up to whole bytes: 12 bits take 2, 20 bits take 3.
  const std::size_t width = (format.bits + 7) / 8;
  if (format.layout == Layout::Float) {
    if (format.bits == 32) {
      const std::uint32_t bits = Be32(p);
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return FloatSampleToSixteen(value);
    }
    const std::uint64_t bits = static_cast<std::uint64_t>(Be32(p)) << 32 | Be32(p + 4);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return FloatSampleToSixteen(value);
  }
  // One-byte samples are signed here: -128 becomes -32768 and 127 becomes 32512.
  if (width == 1) return static_cast<std::int8_t>(p[0]) * 256;
  // Little-endian samples have their top bytes last: in a 24-bit one, p[2] and p[1] are kept and
  // p[0] is dropped.
  const std::uint16_t top = format.layout == Layout::BigEndian ? Be16(p) : static_cast<std::uint16_t>(p[width - 1] << 8 | p[width - 2]);
  return static_cast<std::int16_t>(top);
}

SoundLoadResult Failure(SoundLoadError error) { return {std::nullopt, error, {}, {}}; }

}  // namespace

bool LooksLikeAiff(std::span<const std::uint8_t> head) {
  return head.size() >= 12 && IdIs(head.data(), "FORM") && (IdIs(head.data() + 8, "AIFF") || IdIs(head.data() + 8, "AIFC"));
}

SoundLoadResult ReadAiff(ByteReader& file) {
  std::uint8_t head[12];
  if (file.ReadAt(0, head) != sizeof head || !LooksLikeAiff(head))
    return Failure(file.Failed() ? SoundLoadError::CannotOpen : SoundLoadError::UnknownFormat);
  const Chunks chunks = FindChunks(file);
  // A failed read also ends the chunk walk, so this is asked before a chunk is called missing.
  if (file.Failed()) return Failure(SoundLoadError::CannotOpen);
  if (!chunks.common) return Failure(SoundLoadError::MissingAiffChunk);
  const std::optional<AiffFormat> format = ParseCommon(file, *chunks.common, IdIs(head + 8, "AIFC"));
  if (!format) return Failure(SoundLoadError::MissingAiffChunk);
  // 0.5 is the lowest rate that rounds to 1 rather than 0, and the upper bound keeps the rounded
  // rate within 32 bits.
  if (format->channels == 0 || format->bits == 0 || !(format->sampleRate >= 0.5) ||
      format->sampleRate >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return Failure(SoundLoadError::BadFormat);
  if (!format->known || format->bits > 32) return Failure(SoundLoadError::UnsupportedEncoding);
  if (!chunks.sound) return Failure(SoundLoadError::MissingAiffChunk);

  // The sound chunk starts with an offset to the first sample and a block size.
  std::uint8_t soundHeader[8];
  if (chunks.sound->size < 8 || file.ReadAt(chunks.sound->offset, soundHeader) != sizeof soundHeader)
    return Failure(SoundLoadError::MissingAiffChunk);
  // Added in 64 bits, so that a huge offset cannot wrap round to a small one. An offset past the
  // chunk leaves 0 bytes and gives a record without samples, not an error.
  const std::uint64_t skip = 8 + static_cast<std::uint64_t>(Be32(soundHeader));
  const std::uint64_t there = chunks.sound->size > skip ? chunks.sound->size - skip : 0;
  const std::size_t width = (format->bits + 7) / 8;
  const std::uint64_t frameBytes = width * format->channels;
  // The frames announced, of those the file holds.
  const std::uint64_t frames = std::min<std::uint64_t>(format->frames, there / frameBytes);
  // Each sample takes two entries and their count must fit in 32 signed bits: for stereo that is
  // at most 536870911 frames.
  if (frames * format->channels * 2 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    return Failure(SoundLoadError::TooLarge);

  SoundClip record;
  record.sampleRate = static_cast<std::int32_t>(std::lround(format->sampleRate));
  record.channels = static_cast<std::int32_t>(format->channels);
  record.bitsPerSample = 16;
  const std::size_t sampleCount = static_cast<std::size_t>(frames * format->channels);
  record.entryCount = static_cast<std::int32_t>(sampleCount * 2);
  record.entries.assign(sampleCount * 2, 0);
  // A whole number of samples, so none is split between two reads: at 3 bytes each, 21845 samples
  // or 65535 bytes.
  std::vector<std::uint8_t> block(std::max<std::size_t>(kBlockBytes / width, 1) * width);
  const std::uint64_t first = chunks.sound->offset + skip;
  for (std::size_t done = 0; done < sampleCount;) {
    const std::size_t count = std::min(block.size() / width, sampleCount - done);
    const std::span<std::uint8_t> into(block.data(), count * width);
    // The frame count was already limited to what the file holds, so a short read here means the
    // reading failed, and the partly filled record is dropped.
    if (file.ReadAt(first + done * width, into) != into.size()) return Failure(SoundLoadError::CannotOpen);
    for (std::size_t i = 0; i < count; ++i) record.entries[2 * (done + i)] = SampleValue(*format, block.data() + i * width);
    done += count;
  }
  return {std::move(record), SoundLoadError::None, {}, {}};
}

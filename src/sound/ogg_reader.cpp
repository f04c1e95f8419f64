#include "sound/ogg_reader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int kReadSize = 4096;
constexpr std::int64_t kSilenceBytes = 8192;
// ov_read errors in a row after which the stream is taken as ended.
constexpr int kErrorsInARow = 64;
// How far the announced total may run past what was decoded and still be
// padded out with silence; beyond this the announcement is not believed.
constexpr std::int64_t kTrustedShortfallSeconds = 10;
constexpr std::int64_t kMaxEntries = std::numeric_limits<std::int32_t>::max();
// Decoded 16-bit bytes per byte of file that a reservation assumes at most.
constexpr std::int64_t kMostExpansion = 256;

struct OggFile {
  OggVorbis_File file{};
  bool open = false;
  ~OggFile() {
    if (open) ov_clear(&file);  // also closes the file
  }
};

SoundLoadResult Failure(SoundLoadError error) { return {std::nullopt, error}; }

// Appends 16-bit little-endian bytes to value-form entries. The decoder
// hands out whole frames of 2-byte samples, so the count is even.
void AppendValues(const char* bytes, long count, std::vector<std::int32_t>& entries) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes);
  const std::size_t start = entries.size();
  const std::size_t samples = static_cast<std::size_t>(count / 2);
  entries.resize(start + 2 * samples);  // the zeros are the odd entries
  std::int32_t* out = entries.data() + start;
  for (std::size_t k = 0; k < samples; ++k) out[2 * k] = static_cast<std::int16_t>(data[2 * k] | data[2 * k + 1] << 8);
}

// Decodes until the end of the stream or a run of errors, into value form.
// False when the data outgrows what a record can count.
bool DecodeAll(OggVorbis_File& file, std::vector<std::int32_t>& entries) {
  char buffer[kReadSize];
  int stream = 0;
  int errorsInARow = 0;
  while (errorsInARow < kErrorsInARow) {
    const long got = ov_read(&file, buffer, kReadSize, 0, 2, 1, &stream);
    if (got == 0) return true;
    if (got < 0) {
      ++errorsInARow;
      continue;
    }
    errorsInARow = 0;
    AppendValues(buffer, got, entries);
    if (static_cast<std::int64_t>(entries.size()) > kMaxEntries - kSilenceBytes) return false;
  }
  return true;
}

// The data bytes the record covers before its silence: what was decoded, or
// the announced total when that is a little longer (a hole lost some data).
std::int64_t CoveredBytes(std::int64_t decodedBytes, ogg_int64_t announcedFrames, int channels, long rate) {
  if (announcedFrames <= 0) return decodedBytes;
  const std::int64_t bytesPerFrame = static_cast<std::int64_t>(channels) * 2;
  if (announcedFrames > kMaxEntries / bytesPerFrame) return decodedBytes;
  const std::int64_t announcedBytes = announcedFrames * bytesPerFrame;
  const std::int64_t trustedShortfall = kTrustedShortfallSeconds * rate * bytesPerFrame;
  if (announcedBytes > decodedBytes + trustedShortfall) return decodedBytes;
  return std::max(decodedBytes, announcedBytes);
}

// Room for the announced length up front saves regrowing a long record, but a
// stream's announcement is not believed past what its file could decode to.
std::size_t EntriesToReserve(ogg_int64_t announcedFrames, int channels, std::int64_t fileSize) {
  if (announcedFrames <= 0) return 0;
  const std::int64_t limit = std::min(kMaxEntries, fileSize * kMostExpansion);
  const std::int64_t bytesPerFrame = static_cast<std::int64_t>(channels) * 2;
  const std::int64_t announced = announcedFrames > limit / bytesPerFrame ? limit : announcedFrames * bytesPerFrame;
  return static_cast<std::size_t>(std::min(limit, announced + kSilenceBytes));
}

std::int64_t SizeOf(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  std::rewind(file);
  return size > 0 ? size : 0;
}

}  // namespace

bool LooksLikeOgg(std::span<const std::uint8_t> head) {
  return head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0;
}

SoundLoadResult ReadOgg(std::FILE* file) {
  const std::int64_t fileSize = SizeOf(file);
  OggFile ogg;
  if (ov_open(file, &ogg.file, nullptr, 0) != 0) {
    // The decoder takes the file over only when it accepts it.
    std::fclose(file);
    return Failure(SoundLoadError::OggRefused);
  }
  ogg.open = true;
  const vorbis_info* info = ov_info(&ogg.file, -1);
  if (info == nullptr || info->channels <= 0 || info->rate <= 0 || info->rate > kMaxEntries)
    return Failure(SoundLoadError::BadFormat);

  const ogg_int64_t announcedFrames = ov_pcm_total(&ogg.file, -1);
  SoundClip record;
  record.channels = info->channels;
  record.sampleRate = static_cast<std::int32_t>(info->rate);
  record.bitsPerSample = 16;
  record.entries.reserve(EntriesToReserve(announcedFrames, info->channels, fileSize));
  if (!DecodeAll(ogg.file, record.entries)) return Failure(SoundLoadError::TooLarge);

  const std::int64_t covered =
      CoveredBytes(static_cast<std::int64_t>(record.entries.size()), announcedFrames, info->channels, info->rate);
  if (covered > kMaxEntries - kSilenceBytes) return Failure(SoundLoadError::TooLarge);
  record.entryCount = static_cast<std::int32_t>(covered + kSilenceBytes);
  record.entries.resize(static_cast<std::size_t>(record.entryCount), 0);
  return {std::move(record), SoundLoadError::None};
}

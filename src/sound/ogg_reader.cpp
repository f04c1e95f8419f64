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

struct OggFile {
  OggVorbis_File file{};
  bool open = false;
  ~OggFile() {
    if (open) ov_clear(&file);  // also closes the file
  }
};

SoundLoadResult Failure(SoundLoadError error) { return {std::nullopt, error}; }

// Decodes until the end of the stream, a run of errors, or the record's limit.
// False when the data outgrows what a record can count.
bool DecodeAll(OggVorbis_File& file, std::vector<std::uint8_t>& decoded) {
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
    decoded.insert(decoded.end(), buffer, buffer + got);
    if (static_cast<std::int64_t>(decoded.size()) > kMaxEntries - kSilenceBytes) return false;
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

}  // namespace

bool LooksLikeOgg(std::span<const std::uint8_t> head) {
  return head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0;
}

SoundLoadResult ReadOgg(std::FILE* file) {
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

  std::vector<std::uint8_t> decoded;
  if (!DecodeAll(ogg.file, decoded)) return Failure(SoundLoadError::TooLarge);
  const std::int64_t covered = CoveredBytes(static_cast<std::int64_t>(decoded.size()),
                                            ov_pcm_total(&ogg.file, -1), info->channels, info->rate);
  if (covered > kMaxEntries - kSilenceBytes) return Failure(SoundLoadError::TooLarge);

  SoundClip record;
  record.channels = info->channels;
  record.sampleRate = static_cast<std::int32_t>(info->rate);
  record.bitsPerSample = 16;
  record.entryCount = static_cast<std::int32_t>(covered + kSilenceBytes);
  record.entries.assign(static_cast<std::size_t>(record.entryCount), 0);
  std::copy(decoded.begin(), decoded.end(), record.entries.begin());
  ToValueForm(record);
  return {std::move(record), SoundLoadError::None};
}

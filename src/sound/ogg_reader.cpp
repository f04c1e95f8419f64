#include "sound/ogg_reader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "sound/ogg_memory.h"
#include "sound/ogg_parts.h"

namespace {

using ogg_decode::kMaxEntries;
using ogg_decode::kReadSize;
using ogg_decode::DecodeEnd;
using ogg_decode::DecodeStream;
using ogg_decode::SameFormat;
using ogg_decode::kSilenceBytes;
// How far the announced total may run past what was decoded and still be
// padded out with silence; beyond this the announcement is not believed.
constexpr std::int64_t kTrustedShortfallSeconds = 10;
// Decoded 16-bit bytes per byte of file that a reservation assumes at most.
constexpr std::int64_t kMostExpansion = 256;

struct OggFile {
  OggVorbis_File file{};
  bool open = false;
  ~OggFile() {
    if (open) ov_clear(&file);  // also closes the file
  }
};

// The decoder reads the stdio stream through these rather than through its
// own FILE* calls, so offsets are 64-bit on every system and the stream is
// always used by the C library that opened it.
struct StdioCallbacks {
  static std::size_t Read(void* into, std::size_t size, std::size_t count, void* file) {
    return std::fread(into, size, count, static_cast<std::FILE*>(file));
  }
  static int Seek(void* file, ogg_int64_t offset, int whence) {
    return Seek64(static_cast<std::FILE*>(file), offset, whence);
  }
  static int Close(void* file) { return std::fclose(static_cast<std::FILE*>(file)); }
  static long Tell(void* file) { return static_cast<long>(Tell64(static_cast<std::FILE*>(file))); }
};

SoundLoadResult Failure(SoundLoadError error) { return {std::nullopt, error, {}, {}}; }

// Where decoded bytes go: straight into the entries.
class AppendHere {
 public:
  explicit AppendHere(std::vector<std::int32_t>& entries) : entries_(entries) {}
  char* Room() { return buffer_; }
  int RoomBytes() const { return kReadSize; }
  // False once the data outgrows what a record can count.
  bool Add(long count) {
    AppendSixteenBitValues(reinterpret_cast<const std::uint8_t*>(buffer_), static_cast<std::size_t>(count), entries_);
    return static_cast<std::int64_t>(entries_.size()) <= kMaxEntries - kSilenceBytes;
  }
  void Error() {}
  bool Done() const { return false; }

 private:
  std::vector<std::int32_t>& entries_;
  char buffer_[kReadSize];
};

// The whole file, for decoders of its parts. The stream is put back where
// its decoder left it, for when the bytes are not the stream it announced.
// A file past what a record can count would not decode to a record anyway.
std::optional<std::vector<std::uint8_t>> FileBytes(std::FILE* file) {
  const std::int64_t here = Tell64(file);
  if (here < 0 || Seek64(file, 0, SEEK_SET) != 0) return std::nullopt;
  BytesRead read = ReadRemainingBytes(file, static_cast<std::size_t>(kMaxEntries));
  Seek64(file, here, SEEK_SET);
  if (!read.result.Ok()) return std::nullopt;
  return std::move(read.bytes);
}

// The links of a seekable file from the first on that share its rate and
// channels: how many, and their frames.
struct FirstRun {
  int links = 1;
  ogg_int64_t frames = -1;  // -1 when the file does not say (not seekable)
};

FirstRun FirstRunOf(OggVorbis_File& file) {
  if (ov_seekable(&file) == 0) return {1, ov_pcm_total(&file, -1)};
  FirstRun run{0, 0};
  const int links = ov_streams(&file);
  const vorbis_info* first = ov_info(&file, 0);
  while (run.links < links && SameFormat(ov_info(&file, run.links), first->rate, first->channels)) {
    const ogg_int64_t frames = ov_pcm_total(&file, run.links);
    if (frames < 0) return {run.links, -1};
    run.frames += frames;
    ++run.links;
  }
  return run;
}

// What a decode that stopped at a link of another format left out.
LinksLeftOut LeftOutFrom(OggVorbis_File& decoder) {
  const vorbis_info* info = ov_info(&decoder, -1);
  LinksLeftOut leftOut;
  leftOut.firstLink = decoder.current_link + 1;
  leftOut.sampleRate = info ? static_cast<std::int32_t>(info->rate) : 0;
  leftOut.channels = info ? info->channels : 0;
  if (ov_seekable(&decoder) != 0) {
    leftOut.frames = 0;
    for (int link = decoder.current_link; link < ov_streams(&decoder); ++link)
      leftOut.frames += std::max<ogg_int64_t>(ov_pcm_total(&decoder, link), 0);
  }
  return leftOut;
}

// Opening a seekable chained file leaves the decoder in its last link, where
// a read would begin (the first links were lost); a seek puts it back at the
// first frame. A single stream is left as it was opened, and a chain whose
// seek fails is read from where it stands.
void RewindChain(OggVorbis_File& decoder) {
  if (ov_seekable(&decoder) != 0 && ov_streams(&decoder) > 1) ov_pcm_seek(&decoder, 0);
}

struct Decoded {
  std::optional<std::int64_t> covered;  // entries the decoded data covers; nothing when too large
  LinksLeftOut leftOut;
};

// Decodes into the entries (empty, with room for `reserved`); a long
// seekable stream in parts on several threads, with the same result. A
// chained file is read up to its first link of another format.
Decoded Decode(OggVorbis_File& file, std::FILE* stdioFile, const FirstRun& run, std::size_t reserved,
               const LoadSplit& split, std::vector<std::int32_t>& entries) {
  const ogg_int64_t announcedFrames = run.frames;
  const std::int64_t bytesPerFrame = 2 * static_cast<std::int64_t>(ov_info(&file, -1)->channels);
  const int parts = std::max(split.parts, 2);
  const bool worthParts = split.allowed && reserved >= split.fromEntries && announcedFrames >= parts &&
                          announcedFrames <= (kMaxEntries - kSilenceBytes) / bytesPerFrame &&
                          announcedFrames * bytesPerFrame + kSilenceBytes <= static_cast<std::int64_t>(reserved) &&
                          ov_seekable(&file) != 0 && run.links == ov_streams(&file);
  std::optional<std::vector<std::uint8_t>> bytes;
  if (worthParts) bytes = FileBytes(stdioFile);
  std::optional<OggInMemory> inMemory;
  if (bytes) inMemory.emplace(*bytes);
  // The bytes read now must be the stream the file's decoder announced.
  const bool sameStream = inMemory && inMemory->Open() && ov_pcm_total(&inMemory->File(), -1) == announcedFrames &&
                          ov_info(&inMemory->File(), -1)->channels == ov_info(&file, -1)->channels &&
                          ov_info(&inMemory->File(), -1)->rate == ov_info(&file, -1)->rate;
  OggVorbis_File& decoder = sameStream ? inMemory->File() : file;
  RewindChain(decoder);
  if (sameStream) {
    OggInParts inParts(decoder, *bytes, announcedFrames, bytesPerFrame, parts, split.stepEntries, entries);
    if (inParts.Started()) {
      const DecodeEnd end = DecodeStream(decoder, inParts);
      const std::int64_t covered = inParts.Finish();
      if (end == DecodeEnd::TooLarge) return {};
      return {covered, {}};
    }
  }
  AppendHere sink(entries);
  const DecodeEnd end = DecodeStream(decoder, sink);
  if (end == DecodeEnd::TooLarge) return {};
  return {static_cast<std::int64_t>(entries.size()), end == DecodeEnd::OtherFormat ? LeftOutFrom(decoder) : LinksLeftOut{}};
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
  if (Seek64(file, 0, SEEK_END) != 0) return 0;
  const std::int64_t size = Tell64(file);
  std::rewind(file);
  return size > 0 ? size : 0;
}

}  // namespace

bool LooksLikeOgg(std::span<const std::uint8_t> head) {
  return head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0;
}

SoundLoadResult ReadOgg(std::FILE* file, const LoadSplit& split) {
  const std::int64_t fileSize = SizeOf(file);
  OggFile ogg;
  const ov_callbacks callbacks{StdioCallbacks::Read, StdioCallbacks::Seek, StdioCallbacks::Close, StdioCallbacks::Tell};
  if (ov_open_callbacks(file, &ogg.file, nullptr, 0, callbacks) != 0) {
    // The decoder takes the file over only when it accepts it.
    std::fclose(file);
    return Failure(SoundLoadError::OggRefused);
  }
  ogg.open = true;
  const vorbis_info* info = ov_info(&ogg.file, -1);
  if (info == nullptr || info->channels <= 0 || info->rate <= 0) return Failure(SoundLoadError::BadFormat);
  if (info->rate > kMaxEntries)
    return {std::nullopt, SoundLoadError::RateTooHigh, {}, {}, static_cast<std::uint32_t>(info->rate)};

  const FirstRun run = FirstRunOf(ogg.file);
  const ogg_int64_t announcedFrames = run.frames;
  SoundClip record;
  record.channels = info->channels;
  record.sampleRate = static_cast<std::int32_t>(info->rate);
  record.bitsPerSample = 16;
  const std::size_t reserved = EntriesToReserve(announcedFrames, info->channels, fileSize);
  record.entries.reserve(reserved);
  const Decoded decoded = Decode(ogg.file, file, run, reserved, split, record.entries);
  if (!decoded.covered) return Failure(SoundLoadError::TooLarge);

  const std::int64_t covered = CoveredBytes(*decoded.covered, announcedFrames, info->channels, info->rate);
  if (covered > kMaxEntries - kSilenceBytes) return Failure(SoundLoadError::TooLarge);
  record.entryCount = static_cast<std::int32_t>(covered + kSilenceBytes);
  record.entries.resize(static_cast<std::size_t>(record.entryCount), 0);
  return {std::move(record), SoundLoadError::None, {}, decoded.leftOut};
}

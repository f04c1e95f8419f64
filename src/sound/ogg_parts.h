#pragma once
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "sound/entries_zeroed_ahead.h"

namespace ogg_decode {
inline constexpr int kReadSize = 4096;
inline constexpr std::int64_t kSilenceBytes = 8192;
inline constexpr std::int64_t kMaxEntries = std::numeric_limits<std::int32_t>::max();
// Frames past the end of a part that its decoder also decodes, to be compared
// with what the next part's decoder made of them (fewer near the announced end).
inline constexpr std::int64_t kOverlapFrames = 1024;
// ov_read errors in a row after which the stream is taken as ended.
inline constexpr int kErrorsInARow = 64;

enum class DecodeEnd {
  StreamEnded,   // the end of the stream, or a run of errors
  TooLarge,      // the sink says the data outgrows what a record can count
  OtherFormat,   // a chained link with another rate or channel count begins
};

// Whether a link's values can follow the first link's in one record.
inline bool SameFormat(const vorbis_info* link, long rate, int channels) {
  return link != nullptr && link->rate == rate && link->channels == channels;
}

// Decodes until the end of the stream, a run of errors or a link of another
// format, handing the 16-bit bytes to `sink` (Room, RoomBytes, Add, Error,
// Done).
template <typename Sink>
DecodeEnd DecodeStream(OggVorbis_File& decoder, Sink& sink) {
  const vorbis_info* first = ov_info(&decoder, -1);
  const long rate = first->rate;
  const int channels = first->channels;
  int stream = 0;
  int link = 0;
  int errorsInARow = 0;
  while (errorsInARow < kErrorsInARow && !sink.Done()) {
    const long got = ov_read(&decoder, sink.Room(), sink.RoomBytes(), 0, 2, 1, &stream);
    if (got == 0) return DecodeEnd::StreamEnded;
    if (got < 0) {
      ++errorsInARow;
      sink.Error();
      continue;
    }
    // A read never spans two links, so a new link's first bytes are never kept.
    if (stream != link) {
      if (!SameFormat(ov_info(&decoder, -1), rate, channels)) return DecodeEnd::OtherFormat;
      link = stream;
    }
    errorsInARow = 0;
    if (!sink.Add(got - got % 2)) return DecodeEnd::TooLarge;
  }
  return DecodeEnd::StreamEnded;
}
}  // namespace ogg_decode

// One later part of a stream, frames [from, to) (to < 0: to the end),
// decoded on its own thread from the file's bytes in memory and written
// straight into the record's entries as they come to exist.
class OggLaterPart {
 public:
  struct Plan {
    std::int64_t fromFrame = 0;
    std::int64_t toFrame = -1;
    std::int64_t bytesPerFrame = 0;
    std::int64_t headFrames = 0;  // compared with the part before
    std::int64_t tailFrames = 0;  // decoded past its end, for the part after
  };

  // `file`, `entries` and `zeroed` must outlive this object; `entries` is
  // where entry 0 lies and `zeroed` makes the first `existing` of them exist.
  OggLaterPart(std::span<const std::uint8_t> file, Plan plan, std::int32_t* entries, std::int64_t existing,
               EntriesZeroedAhead& zeroed);
  ~OggLaterPart();
  OggLaterPart(const OggLaterPart&) = delete;
  OggLaterPart& operator=(const OggLaterPart&) = delete;

  bool Start();  // false when no thread could be started
  void Stop() { stopping_ = true; }
  void Join();

  // After Join: true when the part and its overlap decoded without an error
  // (the last part: to the end of the stream).
  bool Whole() const { return whole_; }
  // The 16-bit bytes of its first headFrames frames.
  const std::vector<std::uint8_t>& Head() const { return head_; }
  // The 16-bit bytes of the tailFrames frames past its end (not the last part).
  const std::vector<std::uint8_t>& Tail() const { return tail_; }
  // The 16-bit bytes past the entries that exist (the last part).
  const std::vector<std::uint8_t>& Beyond() const { return beyond_; }
  // Entries through the end of what it decoded (the last part).
  std::int64_t EndEntry() const { return endEntry_; }

 private:
  void Run();
  void Keep(const std::uint8_t* bytes, std::int64_t count, std::int64_t at);

  const std::span<const std::uint8_t> file_;
  const Plan plan_;
  std::int32_t* const entries_;
  const std::int64_t existing_;
  EntriesZeroedAhead& zeroed_;
  std::int64_t ownEnd_ = 0;  // entry where the part ends and its overlap begins

  std::atomic<bool> stopping_ = false;
  bool whole_ = false;
  std::vector<std::uint8_t> head_;
  std::vector<std::uint8_t> tail_;
  std::vector<std::uint8_t> beyond_;
  std::int64_t endEntry_ = 0;
  std::thread thread_;
};

// Decodes a long stream in parts at once: the caller's decoder does the
// first part and hands its bytes here through Room/RoomBytes/Add/Error (as
// the sink of the decode loop), later parts run on their own threads, and a
// further thread makes the entries exist ahead of them. Each part's decoder
// also decodes the start of the next part; where the two differ, or any
// decoder meets an error, the later parts are dropped and the caller's
// decoder goes on alone, so the entries always end as one decoder reading
// the stream from the start would leave them.
class OggInParts {
 public:
  // `entries` must be empty with room for the announced frames; `file` is
  // the whole file; the caller's decoder stands at the start of the stream.
  OggInParts(OggVorbis_File& decoder, std::span<const std::uint8_t> file, std::int64_t announcedFrames,
             std::int64_t bytesPerFrame, int parts, std::size_t step, std::vector<std::int32_t>& entries);
  ~OggInParts();
  OggInParts(const OggInParts&) = delete;
  OggInParts& operator=(const OggInParts&) = delete;

  // False when the entries thread could not be started: nothing was touched.
  bool Started() const { return zeroed_.Started(); }

  char* Room() { return reinterpret_cast<char*>(buffer_); }
  int RoomBytes() const;
  // False once the data outgrows what a record can count.
  bool Add(long bytes);
  void Error();
  bool Done() const { return mode_ == Mode::Done; }

  // Ends every thread and leaves the decoded values in the entries, zeros
  // after them; returns how many entries the decoded data covers.
  std::int64_t Finish();

 private:
  enum class Mode { First, Overlap, Done, Alone };
  void Decide();
  void DropLaterParts();
  void Write(const std::uint8_t* bytes, std::int64_t count);

  OggVorbis_File& decoder_;
  std::vector<std::int32_t>& entries_;
  std::int32_t* const base_;
  const std::int64_t existing_;    // entries the entries thread makes
  const std::int64_t firstEnd_;    // entry where the first part ends
  const std::int64_t firstFrames_;
  const std::int64_t overlapBytes_;
  EntriesZeroedAhead zeroed_;
  std::vector<std::unique_ptr<OggLaterPart>> later_;

  Mode mode_ = Mode::First;
  std::int64_t at_ = 0;  // entries the caller's decoder has covered
  std::vector<std::uint8_t> overlap_;
  std::uint8_t buffer_[ogg_decode::kReadSize];
};

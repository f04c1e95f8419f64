/*
 * Decodes the parts of one stream side by side and joins them only if their overlaps agree byte
 * for byte. Positions count entries, one per decoded byte, so a frame number times `bytesPerFrame`
 * is an index into the record. The constructor starts the later parts; the caller's reads then
 * move the mode from First to Overlap, and Decide ends in Done or, through DropLaterParts, in
 * Alone. Finish has to come last, since only it settles the length and the entries past the
 * decoded data.
 */
#include "sound/ogg_parts.h"

#include <algorithm>
#include <system_error>

#include "sound/ogg_memory.h"
#include "sound/sound_clip.h"

using namespace ogg_decode;

namespace {

// Frames compared across the boundary at `frame`: no further than the
// announced end, where a part's decoder would find nothing to compare.
std::int64_t OverlapFrames(std::int64_t frame, std::int64_t announcedFrames) {
  return std::min(kOverlapFrames, announcedFrames - frame);
}

void AppendBytes(std::vector<std::uint8_t>& to, const std::uint8_t* bytes, std::int64_t count) {
  to.insert(to.end(), bytes, bytes + count);
}

}  // namespace

OggLaterPart::OggLaterPart(std::span<const std::uint8_t> file, Plan plan, std::int32_t* entries,
                           std::int64_t existing, EntriesZeroedAhead& zeroed)
    : file_(file), plan_(plan), entries_(entries), existing_(existing), zeroed_(zeroed) {
  // The last part has no end of its own. With kMaxEntries here all its bytes count as its own, and
  // its tail stays empty.
  ownEnd_ = plan_.toFrame < 0 ? kMaxEntries : plan_.toFrame * plan_.bytesPerFrame;
}

OggLaterPart::~OggLaterPart() {
  Stop();
  Join();
}

bool OggLaterPart::Start() {
  try {
    thread_ = std::thread(&OggLaterPart::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void OggLaterPart::Join() {
  if (thread_.joinable()) thread_.join();
}

void OggLaterPart::Run() {
  try {
    OggInMemory ogg(file_);
    if (!ogg.Open()) return;
    OggVorbis_File& decoder = ogg.File();
    if (ov_pcm_seek(&decoder, plan_.fromFrame) != 0 || ov_pcm_tell(&decoder) != plan_.fromFrame) return;
    const bool last = plan_.toFrame < 0;
    const std::int64_t readEnd = last ? kMaxEntries : ownEnd_ + plan_.tailFrames * plan_.bytesPerFrame;
    std::int64_t at = plan_.fromFrame * plan_.bytesPerFrame;
    std::uint8_t buffer[kReadSize];
    int stream = 0;
    while (!stopping_) {
      // The decoder's own position must agree with the bytes counted. If data was skipped on the
      // way they differ, and returning leaves `whole_` false.
      if (at == ownEnd_ && ov_pcm_tell(&decoder) != plan_.toFrame) return;
      // No read crosses `ownEnd_`, so `at` meets it exactly and the check above gets its turn.
      const std::int64_t until = at < ownEnd_ ? ownEnd_ : readEnd;
      const int want = static_cast<int>(std::min<std::int64_t>(kReadSize, until - at));
      if (want == 0) {
        whole_ = true;
        return;
      }
      const long got = ov_read(&decoder, reinterpret_cast<char*>(buffer), want, 0, 2, 1, &stream);
      if (got < 0) return;
      if (got == 0) {
        // Running out of stream is the right ending only for the last part; another part still
        // lacked frames or overlap.
        whole_ = last;
        return;
      }
      const std::int64_t bytes = got - got % 2;
      Keep(buffer, bytes, at);
      at += bytes;
      endEntry_ = at;
      // `whole_` stays false, so the caller's decoder goes on alone and Add reports the excess.
      if (at > kMaxEntries - kSilenceBytes) return;
    }
  } catch (...) {
    // Out of memory for its buffers: the part is dropped, the caller's decoder does it.
  }
}

void OggLaterPart::Keep(const std::uint8_t* bytes, std::int64_t count, std::int64_t at) {
  const std::int64_t headBytes = plan_.headFrames * plan_.bytesPerFrame;
  if (static_cast<std::int64_t>(head_.size()) < headBytes)
    AppendBytes(head_, bytes, std::min(count, headBytes - static_cast<std::int64_t>(head_.size())));
  // Its own frames go into the entries that exist and past them into Beyond;
  // the overlap past its end into Tail.
  const std::int64_t own = std::clamp<std::int64_t>(ownEnd_ - at, 0, count);
  // In the last part, with `existing_` 1000, `at` 900 and `count` 200, 100 bytes go to entries 900
  // to 999 and 100 to `beyond_`.
  const std::int64_t inEntries = std::clamp<std::int64_t>(existing_ - at, 0, own);
  if (inEntries > 0) {
    zeroed_.WaitFor(static_cast<std::size_t>(at + inEntries));
    PutSixteenBitValues(bytes, static_cast<std::size_t>(inEntries), entries_ + at);
  }
  AppendBytes(beyond_, bytes + inEntries, own - inEntries);
  AppendBytes(tail_, bytes + own, count - own);
}

// `base_` is taken before `zeroed_` starts to grow the vector, and stays good only while the
// reserved room prevents a reallocation. `announcedFrames` must be at least `parts`, or the first
// part would have no frames.
OggInParts::OggInParts(OggVorbis_File& decoder, std::span<const std::uint8_t> file, std::int64_t announcedFrames,
                       std::int64_t bytesPerFrame, int parts, std::size_t step, std::vector<std::int32_t>& entries)
    : decoder_(decoder),
      entries_(entries),
      base_(entries.data()),
      existing_(announcedFrames * bytesPerFrame),
      firstEnd_(announcedFrames / parts * bytesPerFrame),
      firstFrames_(announcedFrames / parts),
      overlapBytes_(OverlapFrames(firstFrames_, announcedFrames) * bytesPerFrame),
      zeroed_(entries, static_cast<std::size_t>(existing_), step) {
  if (!zeroed_.Started()) return;
  for (int part = 1; part < parts; ++part) {
    OggLaterPart::Plan plan;
    // The division rounds down and the last part takes the rest: 10007 frames in 4 parts start at
    // 0, 2501, 5002 and 7503, the last with 2504 frames.
    plan.fromFrame = announcedFrames / parts * part;
    plan.toFrame = part + 1 < parts ? announcedFrames / parts * (part + 1) : -1;
    plan.bytesPerFrame = bytesPerFrame;
    plan.headFrames = OverlapFrames(plan.fromFrame, announcedFrames);
    plan.tailFrames = plan.toFrame < 0 ? 0 : OverlapFrames(plan.toFrame, announcedFrames);
    later_.push_back(std::make_unique<OggLaterPart>(file, plan, base_, existing_, zeroed_));
    if (!later_.back()->Start()) {
      DropLaterParts();
      return;
    }
  }
}

OggInParts::~OggInParts() {
  // The later parts may wait for entries: they end before the entries thread.
  for (auto& part : later_) part->Stop();
  later_.clear();
}

// Cuts reads so that none crosses the end of the first part or of the overlap, which lets Add test
// for equality. With `firstEnd_` 10000 and `at_` 8192, the room is 1808 bytes.
int OggInParts::RoomBytes() const {
  switch (mode_) {
    case Mode::First: return static_cast<int>(std::min<std::int64_t>(kReadSize, firstEnd_ - at_));
    case Mode::Overlap:
      return static_cast<int>(std::min<std::int64_t>(kReadSize, overlapBytes_ - static_cast<std::int64_t>(overlap_.size())));
    default: return kReadSize;
  }
}

bool OggInParts::Add(long bytes) {
  switch (mode_) {
    case Mode::First:
      zeroed_.WaitFor(static_cast<std::size_t>(at_ + bytes));
      PutSixteenBitValues(buffer_, static_cast<std::size_t>(bytes), base_ + at_);
      at_ += bytes;
      if (at_ == firstEnd_) {
        if (ov_pcm_tell(&decoder_) == firstFrames_)
          mode_ = Mode::Overlap;
        else
          DropLaterParts();
      }
      return true;
    case Mode::Overlap:
      AppendBytes(overlap_, buffer_, bytes);
      if (static_cast<std::int64_t>(overlap_.size()) == overlapBytes_) Decide();
      return true;
    case Mode::Done: return true;
    case Mode::Alone:
      Write(buffer_, bytes);
      return at_ <= kMaxEntries - kSilenceBytes;
  }
  return true;
}

void OggInParts::Error() {
  if (mode_ == Mode::First || mode_ == Mode::Overlap) DropLaterParts();
}

// Results may be read only once the threads have ended, hence the joins first. Each part's head is
// then checked against what the decoder before it made of the same frames: `overlap_` for the
// first later part, the previous tail for the others. One mismatch drops them all.
void OggInParts::Decide() {
  for (auto& part : later_) part->Join();
  bool same = !later_.empty();
  const std::vector<std::uint8_t>* before = &overlap_;
  for (const auto& part : later_) {
    same = same && part->Whole() && *before == part->Head();
    before = &part->Tail();
  }
  if (same)
    mode_ = Mode::Done;
  else
    DropLaterParts();
}

// The threads must be gone before Write, which goes over entries they may have filled. All are
// told to stop before any is joined, so they wind down together. In First mode the overlap is
// empty and Write adds nothing.
void OggInParts::DropLaterParts() {
  for (auto& part : later_) part->Stop();
  later_.clear();
  mode_ = Mode::Alone;
  // What the caller's decoder made of the next part's start is its own now.
  std::vector<std::uint8_t> overlap;
  overlap.swap(overlap_);
  Write(overlap.data(), static_cast<std::int64_t>(overlap.size()));
}

void OggInParts::Write(const std::uint8_t* bytes, std::int64_t count) {
  const std::int64_t inEntries = std::clamp<std::int64_t>(existing_ - at_, 0, count);
  if (inEntries > 0) {
    zeroed_.WaitFor(static_cast<std::size_t>(at_ + inEntries));
    PutSixteenBitValues(bytes, static_cast<std::size_t>(inEntries), base_ + at_);
  }
  if (inEntries < count) {
    // Past the announced length: the entries grow here, as without parts.
    zeroed_.Finish();
    // Growth may move the storage and leave `base_` stale, but `at_` is then past `existing_`, so
    // nothing is written through it again.
    AppendSixteenBitValues(bytes + inEntries, static_cast<std::size_t>(count - inEntries), entries_);
  }
  at_ += count;
}

std::int64_t OggInParts::Finish() {
  // The stream ended in the first part or its overlap: it is all here.
  if (mode_ == Mode::First || mode_ == Mode::Overlap) DropLaterParts();
  zeroed_.Finish();
  if (mode_ == Mode::Done) {
    const OggLaterPart& last = *later_.back();
    const std::vector<std::uint8_t>& beyond = last.Beyond();
    // The entries now number `existing_`, just where the last part's surplus begins.
    AppendSixteenBitValues(beyond.data(), beyond.size(), entries_);
    return last.EndEntry();
  }
  // Dropped parts may have written past what the caller's decoder covered.
  std::fill(entries_.begin() + std::min<std::int64_t>(at_, static_cast<std::int64_t>(entries_.size())), entries_.end(), 0);
  return at_;
}

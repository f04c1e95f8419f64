#include "slicing/slice_bytes_ahead.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "base/thread_reuse.h"
#include "slicing/slice_builder.h"

namespace {

// A sound's WAV bytes below this size are made on the writing thread: they
// take less time than starting the threads (and their memory arenas) would save.
constexpr std::int64_t WavBytesWorthMakers = std::int64_t{2} << 20;

// The writer keeps one thread busy in the kernel; two makers beside it keep
// pace with it, on two cores as on many. Resampling and encoding take far
// longer than the write: one maker per core.
int DefaultMakers(const SliceOutput& output, const SoundClip& sound) {
  if (output.KeepsWavBytes(sound.sampleRate))
    return sound.FrameCount() * sound.channels * 2 < WavBytesWorthMakers ? 0 : 2;
  return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

SliceBytesAhead::SliceBytesAhead(std::shared_ptr<const SoundClip> sound, std::vector<SliceFrames> slices,
                                 std::int32_t tailMs, std::int32_t silenceDb, int makers, SliceOutput output)
    : sound_(std::move(sound)),
      slices_(std::move(slices)),
      tailMs_(tailMs),
      silenceDb_(silenceDb),
      output_(output),
      made_(slices_.size(), false) {
  const int total = static_cast<int>(slices_.size());
  makers = std::min(makers > 0 ? makers : DefaultMakers(output_, *sound_), total - 1);
  // Each maker one slice ahead of the next it makes, and one buffer for the writer.
  buffers_.resize(static_cast<std::size_t>(std::max(makers, 0)) * 2 + 1);
  outcomes_.resize(buffers_.size(), SliceBytesOutcome::Made);
  // One slice gains nothing from another thread.
  if (makers <= 0) return;
  try {
    for (int first = 0; first < makers; ++first) makers_.emplace_back(&SliceBytesAhead::MakeEvery, this, first, makers);
  } catch (const std::system_error&) {
    // Fewer threads than asked: those running stop, Take makes each slice itself.
    StopMakers();
    makers_.clear();
  }
}

SliceBytesAhead::~SliceBytesAhead() { StopMakers(); }

void SliceBytesAhead::StopMakers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& maker : makers_)
    if (maker.joinable()) maker.join();
}

void SliceBytesAhead::Make(int number) {
  // A maker thread has nowhere to throw to: a failed allocation is the slice's outcome.
  try {
    outcomes_[Slot(number)] = MakeBytes(number);
  } catch (const std::bad_alloc&) {
    std::vector<std::uint8_t>().swap(BufferOf(number));
    outcomes_[Slot(number)] = SliceBytesOutcome::OutOfMemory;
  }
}

SliceBytesOutcome SliceBytesAhead::MakeBytes(int number) {
  const SliceFrames& slice = slices_[static_cast<std::size_t>(number)];
  if (output_.KeepsWavBytes(sound_->sampleRate)) {
    SliceWavBytes(*sound_, slice.startFrame, slice.endFrame, tailMs_, silenceDb_, BufferOf(number));
    return SliceBytesOutcome::Made;
  }
  MORVELAN_REUSED_PER_THREAD std::vector<std::uint8_t> wav;  // reused slice after slice
  SliceWavBytes(*sound_, slice.startFrame, slice.endFrame, tailMs_, silenceDb_, wav);
  return EncodeSliceFile(wav, *sound_, output_, SliceStreamSerial(number), BufferOf(number));
}

void SliceBytesAhead::MakeEvery(int first, int stride) {
  const int total = static_cast<int>(slices_.size());
  for (int number = first; number < total; number += stride) {
    {
      // Slice `number` reuses the buffer of slice number - Buffers().
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || number < released_ + Buffers(); });
      if (stopping_) return;
    }
    Make(number);
    {
      std::lock_guard lock(mutex_);
      made_[static_cast<std::size_t>(number)] = true;
    }
    changed_.notify_all();
  }
}

const std::vector<std::uint8_t>& SliceBytesAhead::Take(int number) {
  if (makers_.empty()) {
    Make(number);
    return BufferOf(number);
  }
  {
    std::unique_lock lock(mutex_);
    released_ = number;  // every slice before this one is written
    changed_.notify_all();
    changed_.wait(lock, [&] { return made_[static_cast<std::size_t>(number)]; });
  }
  return BufferOf(number);
}

#include "slicing/slice_bytes_ahead.h"

#include <system_error>
#include <utility>

#include "slicing/slice_builder.h"

SliceBytesAhead::SliceBytesAhead(std::shared_ptr<const SoundClip> sound, std::vector<SliceFrames> slices, std::int32_t tailMs,
                                 std::int32_t silenceDb)
    : sound_(std::move(sound)), slices_(std::move(slices)), tailMs_(tailMs), silenceDb_(silenceDb) {
  // One slice gains nothing from a second thread.
  if (slices_.size() < 2) return;
  try {
    maker_ = std::thread(&SliceBytesAhead::MakeAll, this);
  } catch (const std::system_error&) {
    // No thread to be had: Take makes each slice itself.
  }
}

SliceBytesAhead::~SliceBytesAhead() {
  if (!maker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  maker_.join();
}

void SliceBytesAhead::Make(int number) {
  const SliceFrames& slice = slices_[static_cast<std::size_t>(number)];
  SliceWavBytes(*sound_, slice.startFrame, slice.endFrame, tailMs_, silenceDb_, buffers_[number % Buffers]);
}

void SliceBytesAhead::MakeAll() {
  const int total = static_cast<int>(slices_.size());
  for (int number = 0; number < total; ++number) {
    {
      // Slice `number` reuses the buffer of slice number - Buffers.
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || number < released_ + Buffers; });
      if (stopping_) return;
    }
    Make(number);
    {
      std::lock_guard lock(mutex_);
      made_ = number + 1;
    }
    changed_.notify_all();
  }
}

const std::vector<std::uint8_t>& SliceBytesAhead::Take(int number) {
  if (!maker_.joinable()) {
    Make(number);
    return buffers_[number % Buffers];
  }
  {
    std::unique_lock lock(mutex_);
    released_ = number;  // every slice before this one is written
    changed_.notify_all();
    changed_.wait(lock, [&] { return made_ > number; });
  }
  return buffers_[number % Buffers];
}

/*
 * A second thread resizes the vector step by step and publishes each new size in ready_, which
 * WaitFor sleeps on. The mutex guards the size and the stop flag, not the vector, so a caller must
 * wait for entries before touching them.
 */
#include "sound/entries_zeroed_ahead.h"

#include <algorithm>
#include <system_error>

// The step is at least 1, since 0 would keep GrowAll from ever advancing.
EntriesZeroedAhead::EntriesZeroedAhead(std::vector<std::int32_t>& entries, std::size_t target, std::size_t step)
    : entries_(entries), target_(target), step_(std::max<std::size_t>(step, 1)), ready_(entries.size()) {
  try {
    grower_ = std::thread(&EntriesZeroedAhead::GrowAll, this);
  } catch (const std::system_error&) {
    // No thread to be had: the caller takes its other path.
  }
}

EntriesZeroedAhead::~EntriesZeroedAhead() {
  if (!grower_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  grower_.join();
}

void EntriesZeroedAhead::WaitFor(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ready_ >= count; });
}

void EntriesZeroedAhead::Finish() {
  if (!grower_.joinable()) return;
  grower_.join();
}

void EntriesZeroedAhead::GrowAll() {
  for (std::size_t size = entries_.size(); size < target_;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    size = std::min(target_, size + step_);
    entries_.resize(size);  // within the room made up front: nothing moves
    {
      std::lock_guard lock(mutex_);
      // Set only after the resize, so a woken caller finds the entries in place.
      ready_ = size;
    }
    changed_.notify_all();
  }
}

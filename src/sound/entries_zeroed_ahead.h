#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Grows a record's entries to their final length with zeros on a second
// thread, a step at a time, while the caller fills in the entries that exist
// already: the kernel hands out and clears the record's pages on that thread,
// not on the caller's. While it runs the caller leaves the vector alone and
// writes through a pointer taken before.
class EntriesZeroedAhead {
 public:
  // `entries` must already have room for `target` entries, so that growing
  // never moves them, and must outlive this object.
  EntriesZeroedAhead(std::vector<std::int32_t>& entries, std::size_t target, std::size_t step);
  // Stops after the current step.
  ~EntriesZeroedAhead();
  EntriesZeroedAhead(const EntriesZeroedAhead&) = delete;
  EntriesZeroedAhead& operator=(const EntriesZeroedAhead&) = delete;

  bool Started() const { return grower_.joinable(); }
  // Waits until the first `count` entries (at most the target) exist.
  void WaitFor(std::size_t count);
  // Waits until all entries exist and ends the thread.
  void Finish();

 private:
  void GrowAll();

  std::vector<std::int32_t>& entries_;
  const std::size_t target_;
  const std::size_t step_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t ready_ = 0;  // entries that exist
  bool stopping_ = false;
  std::thread grower_;  // not joinable when no thread could be started
};

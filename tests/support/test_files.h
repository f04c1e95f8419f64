#pragma once
// Files for tests: a fresh folder per test, whole files as bytes, and FIFOs.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "fixtures/file_bytes.h"

// An empty folder for the calling test, under MORVELAN_TEST_TMP (or the
// system's temporary folder), named after the test.
std::filesystem::path FreshTestFolder();

// A FIFO at `path`; false when it cannot be made.
bool MakeFifo(const std::filesystem::path& path);

// After `seconds`, opens and closes the FIFO's writing end again and again
// until stopped: a reader stuck opening it is let go, so a test of code that
// must never wait on a FIFO fails instead of hanging.
class FifoWatchdog {
 public:
  FifoWatchdog(std::filesystem::path fifo, int seconds);
  ~FifoWatchdog();
  // Whether a reader was found waiting and let go.
  bool Fired();

 private:
  std::filesystem::path fifo_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool fired_ = false;
  std::thread thread_;
};

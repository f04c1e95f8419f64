#pragma once
// Files for tests: a fresh folder per test, whole files as bytes, captured streams, and FIFOs.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "fixtures/file_bytes.h"

// An empty folder for the calling test, under MORVELAN_TEST_TMP (or the
// system's temporary folder), named after the test.
std::filesystem::path FreshTestFolder();

// A stream for a command's output, in a file named after the calling test
// and removed with it. Not tmpfile(): under Wine two calls in a row can hand
// out the same file (its names come from the clock).
class CapturedStream {
 public:
  CapturedStream();
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::FILE* file() const { return file_; }
  // Everything written to it so far.
  std::string Text();

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

// Windows has no FIFOs: the tests of them skip there.
#ifdef _WIN32
inline constexpr bool kSystemHasFifos = false;
#else
inline constexpr bool kSystemHasFifos = true;
#endif

// Symbolic links cannot be made under Wine: the tests that need them skip there.
#ifdef _WIN32
inline constexpr bool kTestsCanMakeSymlinks = false;
#else
inline constexpr bool kTestsCanMakeSymlinks = true;
#endif

// The system's reason for a name below a file ("Not a directory"; Windows'
// C library says "No such file or directory") and for writing where a folder
// is ("Is a directory" on both: the rename over the name refuses it).
std::string ReasonBelowAFile();
std::string ReasonFolderInTheWay();

// While it lives, no file of this process can grow past `bytes`: a write
// beyond fails with "File too large", as a full disk fails, even for root.
// Active() is false where the system has no such limit (Windows).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  std::uint64_t oldSoft_ = 0;
  void (*oldHandler_)(int) = nullptr;
};
inline const std::string kReasonFileTooLarge = "File too large";
// `head`, then a hole up to `size` bytes (ftruncate): a file of 100 GiB that
// costs no disk. False when the file system cannot hold it.
bool MakeSparseFile(const std::filesystem::path& path, std::uint64_t size, const std::vector<std::uint8_t>& head = {});
inline constexpr std::uint64_t kHundredGiB = std::uint64_t{100} << 30;

// A FIFO at `path`; false when it cannot be made (always on Windows).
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

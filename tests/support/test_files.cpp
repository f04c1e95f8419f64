/*
 * Gives tests their own places on disk and ways to provoke file trouble. Folders and captured
 * streams take their paths from one base folder and the running test's name, so tests do not meet
 * in the same file. The size limit and the FIFO watchdog work by lifetime: the constructor starts
 * the effect and the destructor ends it, the first by putting back process-wide settings, the
 * second by stopping and joining its thread.
 */
#include "test_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace {

// MORVELAN_TEST_TMP (or the system's temporary folder), and the calling
// test's name: unique among the test processes that run side by side.
std::filesystem::path TestBase() {
  const char* root = std::getenv("MORVELAN_TEST_TMP");
  return root != nullptr ? std::filesystem::path(root) : std::filesystem::temp_directory_path() / "morvelan-tests";
}

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "outside-test";
  for (char& c : name) {
    // Parameterized tests have slashes in their names, which would otherwise split the name into
    // nested folders.
    if (c == '/') c = '_';
  }
  return name;
}

}  // namespace

std::filesystem::path FreshTestFolder() {
  const std::filesystem::path folder = TestBase() / TestName();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

CapturedStream::CapturedStream() {
  // The count runs through the whole process, so two streams alive in one test get different
  // files.
  static int made = 0;
  std::filesystem::create_directories(TestBase());
  path_ = TestBase() / (TestName() + ".stream" + std::to_string(++made));
  file_ = std::fopen(path_.string().c_str(), "w+b");
  EXPECT_NE(file_, nullptr) << path_;
}

CapturedStream::~CapturedStream() {
  if (file_ != nullptr) std::fclose(file_);
  // The file is closed first, since Windows refuses to remove an open one; a failed removal is
  // ignored because a destructor should not throw.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

std::string CapturedStream::Text() {
  std::string text;
  if (file_ == nullptr) return text;
  // A stream must be flushed or repositioned between writing and reading. Reading on to the end
  // leaves the position there, so later writes append and Text can be called again.
  std::fflush(file_);
  std::rewind(file_);
  for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

#ifdef _WIN32
std::string ReasonBelowAFile() { return std::generic_category().message(ENOENT); }
#else
std::string ReasonBelowAFile() { return std::generic_category().message(ENOTDIR); }
#endif
std::string ReasonFolderInTheWay() { return std::generic_category().message(EISDIR); }

#ifdef _WIN32
FileSizeLimit::FileSizeLimit(std::uint64_t) {}
FileSizeLimit::~FileSizeLimit() {}
#else
FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  oldSoft_ = limit.rlim_cur;
  // Without the signal ignored, the write past the limit would end the process.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered; the hard limit stays, so the destructor may raise the soft one
  // again without privileges.
  limit.rlim_cur = bytes;
  active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!active_ && oldHandler_ != SIG_ERR) std::signal(SIGXFSZ, oldHandler_);
}

FileSizeLimit::~FileSizeLimit() {
  if (!active_) return;
  rlimit limit{};
  // Reads the limit afresh so that only the soft value is changed back.
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = oldSoft_;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The handler returns only after the limit is lifted, so no write in between can raise a deadly
  // signal.
  if (oldHandler_ != SIG_ERR) std::signal(SIGXFSZ, oldHandler_);
}
#endif

bool MakeSparseFile(const std::filesystem::path& path, std::uint64_t size, const std::vector<std::uint8_t>& head) {
  if (!WriteFileBytes(path, head)) return false;
  std::error_code error;
  // Growing a file this way fills the new part with zeros; a size below that of head would cut it
  // short.
  std::filesystem::resize_file(path, size, error);
  return !error;
}

#ifdef _WIN32
bool MakeFifo(const std::filesystem::path&) { return false; }
#else
bool MakeFifo(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0600) == 0; }
#endif

FifoWatchdog::FifoWatchdog(std::filesystem::path fifo, int seconds) : fifo_(std::move(fifo)) {
  thread_ = std::thread([this, seconds] {
    std::unique_lock<std::mutex> lock(mutex_);
    // True means the destructor asked for the stop before the time was up, so the FIFO is never
    // touched.
    if (wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopping_; })) return;
#ifndef _WIN32
    while (!stopping_) {
      // Opens without waiting, and only when a reader is there to meet it.
      const int writer = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
      // With O_NONBLOCK, opening for writing fails at once while no reader has the FIFO open, so a
      // valid descriptor proves there was one.
      if (writer >= 0) {
        close(writer);
        fired_ = true;
      }
      // The wait gives up the mutex, which lets Fired and the destructor in between tries; a stop
      // ends the pause early.
      wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; });
    }
#endif
  });
}

FifoWatchdog::~FifoWatchdog() {
  {
    // The lock must be released before the join, because the thread needs the mutex to wake and
    // see the flag.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool FifoWatchdog::Fired() {
  std::lock_guard<std::mutex> lock(mutex_);
  return fired_;
}

#include "test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

std::filesystem::path FreshTestFolder() {
  const char* root = std::getenv("MORVELAN_TEST_TMP");
  std::filesystem::path base = root != nullptr ? std::filesystem::path(root)
                                               : std::filesystem::temp_directory_path() / "morvelan-tests";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "outside-test";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = base / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

bool MakeFifo(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0600) == 0; }

FifoWatchdog::FifoWatchdog(std::filesystem::path fifo, int seconds) : fifo_(std::move(fifo)) {
  thread_ = std::thread([this, seconds] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopping_; })) return;
    while (!stopping_) {
      // Opens without waiting, and only when a reader is there to meet it.
      const int writer = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) {
        close(writer);
        fired_ = true;
      }
      wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; });
    }
  });
}

FifoWatchdog::~FifoWatchdog() {
  {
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

/*
 * Checks that SystemFolderLocks gives a folder one holder at a time, however its path is spelled,
 * and that a waiting request is served on release. Lock's second argument chooses between giving
 * up at once with null (false) and waiting (true). Ownership lives in the returned Held, so
 * destroying it frees the folder. Rival requests come from a second thread but go through the same
 * SystemFolderLocks object.
 */
#include "app/folder_locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Whether another holder (another thread, as another process would be) can
// take the lock of `folder` without waiting.
bool FreeForAnother(SystemFolderLocks& locks, const fs::path& folder) {
  // A Held won by this probe is destroyed at the end of the comparison, still on the async thread,
  // so a successful probe leaves the folder free again.
  return std::async(std::launch::async, [&] { return locks.Lock(folder.string(), false) != nullptr; }).get();
}

TEST(SystemFolderLocks, OneHolderPerFolderWhateverThePath) {
  const fs::path root = FreshTestFolder();
  fs::create_directories(root / "kit");
  fs::create_directories(root / "other");
  SystemFolderLocks locks;
  std::unique_ptr<FolderLocks::Held> held = locks.Lock((root / "kit").string(), false);
  ASSERT_NE(held, nullptr);

  struct Case {
    std::string name;
    fs::path folder;
    bool free;
  } cases[] = {
      {"the same path", root / "kit", false},
      {"with its separator", root / "kit" / "", false},
      {"through its parent", root / "other" / ".." / "kit", false},
      {"another folder", root / "other", true},
      {"no folder at all", root / "absent", true},  // its writes fail on their own
  };
  for (const Case& c : cases) EXPECT_EQ(FreeForAnother(locks, c.folder), c.free) << c.name;
  if (kTestsCanMakeSymlinks) {
    fs::create_directory_symlink(root / "kit", root / "link");
    EXPECT_FALSE(FreeForAnother(locks, root / "link")) << "a link to the folder";
  }
  held.reset();
  EXPECT_TRUE(FreeForAnother(locks, root / "kit")) << "still held after it was let go";
}

TEST(SystemFolderLocks, AWaitingHolderGetsTheLockWhenItIsLetGo) {
  const fs::path folder = FreshTestFolder();
  SystemFolderLocks locks;
  std::unique_ptr<FolderLocks::Held> first = locks.Lock(folder.string(), false);
  ASSERT_NE(first, nullptr);
  std::atomic<bool> released{false};
  auto second = std::async(std::launch::async, [&] {
    std::unique_ptr<FolderLocks::Held> held = locks.Lock(folder.string(), true);
    return held != nullptr && released.load();
  });
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "did not wait";
  // Set before the reset, so a waiter let in by the release reads true, while one that got in
  // before this line reads false and fails the test.
  released = true;
  first.reset();
  EXPECT_TRUE(second.get()) << "took the lock while it was held";
}

}  // namespace

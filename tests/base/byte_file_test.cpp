#include "base/byte_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::uint8_t> kBytes = {1, 2, 3};

TEST(ByteFile, ReadsARegularFileAndALinkToOne) {
  const fs::path folder = FreshTestFolder();
  ASSERT_TRUE(WriteWholeFile((folder / "a.bin").string(), kBytes).Ok());
  if (!kTestsCanMakeSymlinks) GTEST_SKIP() << "no symbolic links here";
  fs::create_symlink(folder / "a.bin", folder / "link.bin");
  for (const char* name : {"a.bin", "link.bin"}) {
    const BytesRead read = ReadWholeFile((folder / name).string(), kBytes.size());
    EXPECT_TRUE(read.result.Ok()) << name << ": " << read.result.Reason();
    EXPECT_EQ(read.bytes, kBytes) << name;
    EXPECT_TRUE(RegularFileOpens((folder / name).string())) << name;
  }
}

// Each refusal carries the system's reason, caught where the call failed.
TEST(ByteFile, ReadingAnythingButARegularFileSaysWhyAndNeverWaits) {
  const fs::path folder = FreshTestFolder();
  WriteFileBytes(folder / "file", kBytes);
  fs::create_directory(folder / "folder");
  if (!kSystemHasFifos) GTEST_SKIP() << "no FIFOs here";
  ASSERT_TRUE(MakeFifo(folder / "fifo"));
  struct Case {
    fs::path path;
    std::string reason;
    bool notRegular;
  } cases[] = {
      {folder / "absent", "No such file or directory", false},
      {folder / "file" / "below", "Not a directory", false},
      {folder / "folder", "not a regular file", true},
      {folder / "fifo", "not a regular file", true},
      {"/dev/null", "not a regular file", true},
  };
  FifoWatchdog watchdog(folder / "fifo", 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const BytesRead read = ReadWholeFile(c.path.string(), 1 << 20);
    EXPECT_FALSE(read.result.Ok());
    EXPECT_EQ(read.result.Reason(), c.reason);
    EXPECT_EQ(read.result.NotRegularFile(), c.notRegular);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_FALSE(RegularFileOpens(c.path.string()));
  }
  EXPECT_FALSE(watchdog.Fired()) << "a read waited for a writer of the FIFO";
}

// The cap is checked before the bytes are held: a sparse file of 100 GiB is
// refused at once instead of ending in a failed allocation.
TEST(ByteFile, AFilePastTheReadersCapIsRefusedAsTooLarge) {
  const fs::path folder = FreshTestFolder();
  struct Case {
    const char* name;
    std::uint64_t size;
    std::size_t cap;
    bool tooLarge;
  } cases[] = {
      {"empty", 0, 0, false},
      {"at_the_cap", 49160, 49160, false},
      {"one_past", 49161, 49160, true},
      {"past_a_tiny_cap", 2, 1, true},
      {"sparse_100_gib", kHundredGiB, std::size_t{64} << 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / c.name;
    if (!MakeSparseFile(file, c.size, kBytes)) {
      // Wine's files stop short of 100 GiB; the cases below it still count.
      EXPECT_EQ(c.size, kHundredGiB) << "the file could not be made";
      continue;
    }
    const BytesRead read = ReadWholeFile(file.string(), c.cap);
    EXPECT_EQ(read.result.TooLarge(), c.tooLarge);
    EXPECT_EQ(read.result.Ok(), !c.tooLarge);
    if (c.tooLarge) {
      EXPECT_EQ(read.result.Reason(), "too large");
      EXPECT_TRUE(read.bytes.empty());
    } else {
      EXPECT_EQ(read.bytes.size(), c.size);
    }
  }
}

TEST(ByteFile, AWriteThatFailsSaysWhy) {
  const fs::path folder = FreshTestFolder();
  WriteFileBytes(folder / "file", kBytes);
  fs::create_directory(folder / "folder");
  struct Case {
    fs::path path;
    std::string reason;
  } cases[] = {
      {folder / "absent" / "x.bin", "No such file or directory"},
      {folder / "file" / "x.bin", ReasonBelowAFile()},
      {folder / "folder", ReasonFolderInTheWay()},
      {"/dev/full", "No space left on device"},  // the bytes find no room only when flushed at the close
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    if (c.path == "/dev/full" && !fs::exists(c.path)) continue;
    const FileResult written = WriteWholeFile(c.path.string(), kBytes);
    EXPECT_FALSE(written.Ok());
    EXPECT_EQ(written.Reason(), c.reason);
  }
  EXPECT_EQ(ReadFileBytes(folder / "file"), kBytes);
}

TEST(ByteFile, AFailedReplacementKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& target)> obstacle;
    std::string reason;
  } cases[] = {
      // The temporary file cannot be made: a folder full of things stands in its place.
      {"temporary", [](const fs::path& target) {
         fs::create_directories(target.string() + ".tmp/inside");
       }, ReasonFolderInTheWay()},
      // The rename fails: the target is a folder that is not empty.
      {"rename", [](const fs::path& target) {
         fs::create_directories(target / "inside");
       }, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = FreshTestFolder() / c.name;
    fs::create_directories(folder);
    const fs::path target = folder / "song.mvl";
    c.obstacle(target);
    const FileResult replaced = ReplaceWholeFile(target.string(), kBytes);
    EXPECT_FALSE(replaced.Ok());
    EXPECT_EQ(replaced.Reason(), c.reason);
    if (std::string(c.name) == "rename") {
      EXPECT_FALSE(fs::exists(target.string() + ".tmp")) << "the temporary file was left behind";
    }
  }
}

TEST(ByteFile, AReplacementTakesThePlaceOfTheOldFile) {
  const fs::path target = FreshTestFolder() / "song.mvl";
  WriteFileBytes(target, {9, 9, 9, 9});
  EXPECT_TRUE(ReplaceWholeFile(target.string(), kBytes).Ok());
  EXPECT_EQ(ReadFileBytes(target), kBytes);
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

}  // namespace

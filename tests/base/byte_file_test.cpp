#include "base/byte_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/file_system.h"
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

// The names in `folder`, sorted: what a write left there, a stray temporary file too.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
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
  const bool linksToDevices = kTestsCanMakeSymlinks && fs::exists("/dev/null");
  if (linksToDevices) fs::create_symlink("/dev/null", folder / "stdout");
  struct Case {
    fs::path path;
    std::string reason;
  } cases[] = {
      {folder / "absent" / "x.bin", "No such file or directory"},
      {folder / "file" / "x.bin", ReasonBelowAFile()},
      {folder / "folder", ReasonFolderInTheWay()},
      // A device is neither written through nor replaced (as root the
      // rename would take it away from the system).
      {"/dev/full", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {folder / "stdout", "not a regular file"},  // a link to a device is neither replaced nor followed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    if (c.path.string().rfind("/dev/", 0) == 0 && !fs::exists(c.path)) continue;
    if (c.path == folder / "stdout" && !linksToDevices) continue;
    const FileResult written = WriteWholeFile(c.path.string(), kBytes);
    EXPECT_FALSE(written.Ok());
    EXPECT_EQ(written.Reason(), c.reason);
    if (c.path.string().rfind("/dev/", 0) == 0) {
      EXPECT_TRUE(fs::is_character_file(c.path));
    }
  }
  EXPECT_EQ(ReadFileBytes(folder / "file"), kBytes);
  std::vector<std::string> left = {"file", "folder"};
  if (linksToDevices) left.push_back("stdout");
  EXPECT_EQ(NamesIn(folder), left) << "a temporary file was left behind";
  if (linksToDevices) {
    EXPECT_TRUE(fs::is_symlink(folder / "stdout"));
  }
  EXPECT_TRUE(fs::is_empty(folder / "folder"));
}

TEST(ByteFile, AFailedReplacementKeepsTheOldFileAndLeavesNothingElse) {
  const std::vector<std::uint8_t> old = {9, 9, 9, 9};
  struct Case {
    const char* name;
    std::uint64_t sizeLimit;  // 0: none
    std::size_t byteCount;
    bool folderAtTheName;
    std::string reason;
  } cases[] = {
      // No room for the bytes: seen at the close, when the buffer is flushed ...
      {"no room at the close", 2, 3, false, kReasonFileTooLarge},
      // ... or by the write itself, when they pass the buffer.
      {"no room at the write", 1000, 1 << 16, false, kReasonFileTooLarge},
      // The rename fails: the name is a folder that is not empty.
      {"rename", 0, 3, true, ReasonFolderInTheWay()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = FreshTestFolder() / c.name;
    fs::create_directories(folder);
    const fs::path target = folder / "song.mvl";
    if (c.folderAtTheName)
      fs::create_directories(target / "inside");
    else
      WriteFileBytes(target, old);
    FileResult replaced;
    {
      std::optional<FileSizeLimit> limit;
      if (c.sizeLimit != 0 && !limit.emplace(c.sizeLimit).Active()) continue;  // no such limit on this system
      replaced = ReplaceWholeFile(target.string(), std::vector<std::uint8_t>(c.byteCount, 5));
    }
    EXPECT_FALSE(replaced.Ok());
    EXPECT_EQ(replaced.Reason(), c.reason);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"song.mvl"}) << "the temporary file was left behind";
    if (c.folderAtTheName)
      EXPECT_TRUE(fs::is_directory(target / "inside"));
    else
      EXPECT_EQ(ReadFileBytes(target), old);
  }
}

TEST(ByteFile, AReplacementTakesThePlaceOfTheOldFile) {
  const fs::path target = FreshTestFolder() / "song.mvl";
  WriteFileBytes(target, {9, 9, 9, 9});
  EXPECT_TRUE(ReplaceWholeFile(target.string(), kBytes).Ok());
  EXPECT_EQ(ReadFileBytes(target), kBytes);
  EXPECT_EQ(NamesIn(target.parent_path()), std::vector<std::string>{"song.mvl"});
}

// Whatever stands at the name is replaced by the new file; no link is ever
// followed, neither at the name nor at the temporary name an older version
// used (name + ".tmp"), so nothing outside the written name changes.
TEST(ByteFile, AWriteReplacesWhatStandsAtTheNameAndWritesThroughNoLink) {
  if (!kTestsCanMakeSymlinks) GTEST_SKIP() << "no symbolic links here";
  const std::vector<std::uint8_t> kept = {7, 7};
  struct Case {
    const char* name;
    std::function<void(const fs::path& target, const fs::path& elsewhere)> before;
    std::vector<std::string> left;  // the names in the target's folder after the write
  } cases[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}, {"x.wav"}},
      {"a regular file", [&](const fs::path& t, const fs::path&) { WriteFileBytes(t, kept); }, {"x.wav"}},
      {"a link to a file elsewhere",
       [](const fs::path& t, const fs::path& e) { fs::create_symlink(e / "kept.bin", t); }, {"x.wav"}},
      {"a hard link to a file elsewhere",
       [](const fs::path& t, const fs::path& e) { fs::create_hard_link(e / "kept.bin", t); }, {"x.wav"}},
      {"a dangling link", [](const fs::path& t, const fs::path& e) { fs::create_symlink(e / "absent.bin", t); },
       {"x.wav"}},
      {"a link to a folder", [](const fs::path& t, const fs::path& e) { fs::create_directory_symlink(e, t); },
       {"x.wav"}},
      {"a link to itself", [](const fs::path& t, const fs::path&) { fs::create_symlink(t.filename(), t); }, {"x.wav"}},
      {"links at the old temporary name",
       [](const fs::path& t, const fs::path& e) {
         fs::create_symlink(e / "kept.bin", t.string() + ".tmp");
         fs::create_symlink(e / "absent.bin", t.string() + ".tmp.tmp");
       },
       {"x.wav", "x.wav.tmp", "x.wav.tmp.tmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = FreshTestFolder() / c.name;
    const fs::path folder = root / "out";
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    WriteFileBytes(elsewhere / "kept.bin", kept);
    const fs::path target = folder / "x.wav";
    c.before(target, elsewhere);

    const FileResult written = WriteWholeFile(target.string(), kBytes);
    ASSERT_TRUE(written.Ok()) << written.Reason();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << "the link is still there";
    EXPECT_EQ(ReadFileBytes(target), kBytes);
    EXPECT_EQ(NamesIn(folder), c.left);
    EXPECT_EQ(NamesIn(elsewhere), std::vector<std::string>{"kept.bin"}) << "a link was followed";
    EXPECT_EQ(ReadFileBytes(elsewhere / "kept.bin"), kept) << "a link was written through";
  }
}

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += part;
  return text;
}

// Any name the folder takes is written, a name at the length limit too: the
// temporary name does not grow with the final one.
TEST(ByteFile, WritesAnyNameTheFolderTakes) {
  struct Case {
    std::string name;
    bool onWindows;
  } cases[] = {
      {"a", true},
      {"ab", true},
      {".mv", true},
      {"-", true},
      {"a\tb\nc.wav", false},
      {"\x01\x1f\x7f", false},
      {"\xE9\x9F\xB3", true},
      {std::string(251, 'n') + ".wav", false},  // 255 bytes, the most a Linux name holds
      {std::string(83, 'n') + Repeated("\xE9\x9F\xB3", 56) + ".wav", false},  // 83 + 56 x 3 + 4 = 255 bytes
  };
  const fs::path folder = FreshTestFolder();
  std::vector<std::string> written;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
#ifdef _WIN32
    if (!c.onWindows) continue;
#endif
    const std::string path = Utf8FromPath(folder) + "/" + c.name;
    const FileResult result = WriteWholeFile(path, kBytes);
    ASSERT_TRUE(result.Ok()) << result.Reason();
    EXPECT_EQ(ReadWholeFile(path, kBytes.size()).bytes, kBytes);
    written.push_back(Utf8FromPath(PathFromUtf8(c.name)));
  }
  std::sort(written.begin(), written.end());
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(folder)) listed.push_back(Utf8FromPath(entry.path().filename()));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, written) << "a temporary file was left behind";
}

#ifndef _WIN32
TEST(ByteFile, ANameTooLongForTheSystemFailsAndLeavesNothing) {
  const fs::path folder = FreshTestFolder();
  const FileResult written = WriteWholeFile((folder / (std::string(252, 'n') + ".wav")).string(), kBytes);
  EXPECT_EQ(written.Reason(), "File name too long");
  EXPECT_TRUE(fs::is_empty(folder));
}
#endif

}  // namespace

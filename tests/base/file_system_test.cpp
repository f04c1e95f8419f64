#include "base/file_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/byte_file.h"
#include "support/test_files.h"

namespace {

// Names in UTF-8 as the command line and drops give them: on Windows each
// must reach the wide-character calls whole, not byte by byte.
const std::vector<std::string> kNames = {
    "plain.wav",
    "\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0 \xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97.wav",  // katakana, a space
    "\xE9\x9F\xB3\xE5\xA3\xB0_\xE2\x91\xA0.wav",                                       // kanji, a circled digit
    "caf\xC3\xA9 \xF0\x9F\x8E\xB5.wav",                                                // Latin-1 and an emoji (a pair in UTF-16)
};

TEST(FileSystem, EveryWholeFileCallTakesUtf8Names) {
  const std::string folder = Utf8FromPath(FreshTestFolder());
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    const std::vector<std::uint8_t> first = {1, 2, 3};
    const std::vector<std::uint8_t> second = {4, 5};
    ASSERT_TRUE(WriteWholeFile(path, first).Ok());
    EXPECT_TRUE(RegularFileOpens(path));
    EXPECT_EQ(ReadWholeFile(path, 16).bytes, first);
    ASSERT_TRUE(ReplaceWholeFile(path, second).Ok());
    EXPECT_EQ(ReadWholeFile(path, 16).bytes, second);
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(path + ".tmp")));
  }
  // The folder holds the names themselves, not their bytes read in a code page.
  std::set<std::string> listed;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(folder)))
    listed.insert(Utf8FromPath(entry.path().filename()));
  EXPECT_EQ(listed, std::set<std::string>(kNames.begin(), kNames.end()));
  for (const std::string& name : kNames) {
    RemoveFileOnly(folder + "/" + name);
    EXPECT_FALSE(RegularFileOpens(folder + "/" + name)) << name;
  }
}

TEST(FileSystem, PathsGoBackToTheSameUtf8) {
  for (const std::string& name : kNames) EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), name);
}

TEST(FileSystem, ANameCutInsideACharacterOpensNothingAndThrowsNothing) {
  const std::string folder = Utf8FromPath(FreshTestFolder());
  const std::string cut = folder + "/\xE3\x83";  // the first two bytes of a katakana
  EXPECT_FALSE(RegularFileOpens(cut));
#ifdef _WIN32
  EXPECT_FALSE(WriteWholeFile(cut, {1}).Ok());
#endif
}

TEST(FileSystem, OffsetsPastFourGibibytes) {
  const std::string path = Utf8FromPath(FreshTestFolder() / "sparse.bin");
  constexpr std::int64_t kFar = (std::int64_t{5} << 30) + 7;
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Seek64(file, kFar, SEEK_SET), 0);
  EXPECT_EQ(Tell64(file), kFar);
  ASSERT_EQ(std::fputc(0x5A, file), 0x5A);
  ASSERT_EQ(std::fclose(file), 0);

  file = OpenFile(path, "rb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Seek64(file, 0, SEEK_END), 0);
  EXPECT_EQ(Tell64(file), kFar + 1);
  ASSERT_EQ(Seek64(file, kFar, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(file), 0x5A);
  std::fclose(file);
  std::filesystem::remove(PathFromUtf8(path));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool LibraryNewKept = true;
#else
constexpr bool LibraryNewKept = false;
#endif

// The flags the kernel lists for the mapping that holds `address`.
std::string MappingFlags(const void* address) {
  const auto where = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') inside = from <= where && where < to;
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

TEST(LargeAllocations, LargeBlocksAreAskedForHugePagesAndWorkAsAnyOther) {
  if (LibraryNewKept) GTEST_SKIP() << "the sanitizer's allocator is kept";
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages here";
  // The records of a one-second stereo sound at 44.1 kHz and of a long one.
  for (const std::size_t entries : {std::size_t{176400}, std::size_t{8} << 20}) {
    SCOPED_TRACE(entries);
    std::vector<std::int32_t> record(entries, 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.data()) % (2u << 20), 0u);
    EXPECT_NE(MappingFlags(record.data()).find(" hg"), std::string::npos) << MappingFlags(record.data());
    EXPECT_EQ(record.back(), 7);
    record.assign(record.size() + 1, 3);  // a regrowth frees the old block
    EXPECT_EQ(record.front(), 3);
  }
  // A block below a quarter of a huge page stays the C library's.
  const std::vector<std::uint8_t> header(100000, 1);
  EXPECT_EQ(MappingFlags(header.data()).find(" hg"), std::string::npos) << MappingFlags(header.data());
  const auto small = std::make_unique<int>(5);
  EXPECT_EQ(*small, 5);
}

TEST(LargeAllocations, ASizeNoMemoryCanHoldIsRefusedWithBadAlloc) {
  if (LibraryNewKept) GTEST_SKIP() << "the sanitizer's allocator is kept (and stops on such a size)";
  for (const std::size_t size : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 2}) {
    EXPECT_THROW({ [[maybe_unused]] auto* block = ::operator new(size); }, std::bad_alloc) << size;
  }
}

}  // namespace

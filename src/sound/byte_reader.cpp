/*
 * Copies bytes from a given offset out of memory or a stdio stream, giving fewer than asked when
 * the end comes first. The stream reader remembers a failure, after which its reads return 0.
 */
#include "sound/byte_reader.h"

#include <algorithm>
#include <cstring>

#include "base/file_system.h"

std::size_t MemoryByteReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  if (offset >= bytes_.size()) return 0;
  // The check above keeps the subtraction from wrapping. With 10 bytes, offset 8 and room for 4,
  // the count is 2.
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), bytes_.size() - offset));
  std::memcpy(into.data(), bytes_.data() + offset, count);
  return count;
}

FileByteReader::FileByteReader(std::FILE* file) : file_(file) {
  if (Seek64(file_, 0, SEEK_END) != 0) {
    failed_ = true;
    return;
  }
  const std::int64_t end = Tell64(file_);
  if (end < 0) {
    failed_ = true;
    return;
  }
  size_ = static_cast<std::uint64_t>(end);
}

std::size_t FileByteReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  if (failed_ || offset >= size_) return 0;
  if (Seek64(file_, static_cast<std::int64_t>(offset), SEEK_SET) != 0) {
    failed_ = true;
    return 0;
  }
  const std::size_t got = std::fread(into.data(), 1, into.size(), file_);
  if (std::ferror(file_) != 0) failed_ = true;
  return got;
}

#include "base/byte_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/file_system.h"

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

// The bytes left in a seekable stream, as a hint for the first allocation.
std::size_t RemainingSizeHint(std::FILE* file) {
  const std::int64_t here = Tell64(file);
  if (here < 0 || Seek64(file, 0, SEEK_END) != 0) return 0;
  const std::int64_t end = Tell64(file);
  if (Seek64(file, here, SEEK_SET) != 0) return 0;
  return end > here ? static_cast<std::size_t>(end - here) : 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadRemainingBytes(std::FILE* file) {
  // Read until the end rather than trusting the size asked up front: the file
  // may change underneath, and a pipe has no size at all.
  std::vector<std::uint8_t> bytes;
  std::size_t used = 0;
  std::size_t block = RemainingSizeHint(file) + 1;  // one more byte sees the end at once
  for (;;) {
    bytes.resize(used + block);
    const std::size_t got = std::fread(bytes.data() + used, 1, block, file);
    used += got;
    if (got < block) break;
    block = std::max(kReadBlock, used);
  }
  const bool failed = std::ferror(file) != 0;
  bytes.resize(used);
  if (failed) return std::nullopt;
  return bytes;
}

FileHandle OpenForReading(const std::string& fileName) { return FileHandle(OpenFile(fileName, "rb")); }

void RemoveFileOnly(const std::string& fileName) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(PathFromUtf8(fileName), error);
  if (error || std::filesystem::is_directory(status) || !std::filesystem::exists(status)) return;
  std::filesystem::remove(PathFromUtf8(fileName), error);
}

bool FileOpens(const std::string& fileName) { return OpenForReading(fileName) != nullptr; }

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& fileName) {
  FileHandle file = OpenForReading(fileName);
  if (!file) return std::nullopt;
  return ReadRemainingBytes(file.get());
}

bool WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = OpenFile(fileName, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

bool ReplaceWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = fileName + ".tmp";
  std::error_code ignored;
  if (!WriteWholeFile(temporary, bytes)) {
    std::filesystem::remove(PathFromUtf8(temporary), ignored);
    return false;
  }
  std::error_code renameError;
  std::filesystem::rename(PathFromUtf8(temporary), PathFromUtf8(fileName), renameError);
  if (renameError) {
    std::filesystem::remove(PathFromUtf8(temporary), ignored);
    return false;
  }
  return true;
}

/*
 * Reads and writes whole files as byte vectors. A replacement is first written in full to a
 * neighbouring file and then renamed over the target, so a failed write leaves the old contents in
 * place.
 */
#include "sound/byte_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kReadBlock = 1 << 20;

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& fileName) {
  FileHandle file(std::fopen(fileName.c_str(), "rb"));
  if (!file) return std::nullopt;
  // Grow by blocks rather than trusting a size asked up front: the file may
  // change underneath, and a pipe or device has no size at all.
  std::vector<std::uint8_t> bytes;
  std::size_t used = 0;
  for (;;) {
    bytes.resize(used + kReadBlock);
    const std::size_t got = std::fread(bytes.data() + used, 1, kReadBlock, file.get());
    used += got;
    // A short count means the end or an error, told apart below. A file of exactly one block takes
    // a second round that reads 0 bytes.
    if (got < kReadBlock) break;
  }
  const bool failed = std::ferror(file.get()) != 0;
  bytes.resize(used);
  bytes.shrink_to_fit();
  if (failed) return std::nullopt;
  return bytes;
}

bool WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may be written out only here, so a failing close counts as a failed write.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

bool ReplaceWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  // Made beside the target, since a rename cannot cross file systems.
  const std::string temporary = fileName + ".tmp";
  std::error_code ignored;
  if (!WriteWholeFile(temporary, bytes)) {
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, fileName, renameError);
  if (renameError) {
    // The removal's own error is dropped: the result is false either way.
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

#include "base/byte_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/file_system.h"
#include "base/replacing_file.h"

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

class FileFaultCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "morvelanii file"; }
  std::string message(int code) const override { return code == 2 ? "too large" : "not a regular file"; }
};

const std::error_category& FileFaults() {
  static const FileFaultCategory category;
  return category;
}

const std::error_code kNotRegularFile(1, FileFaults());
const std::error_code kTooLarge(2, FileFaults());

// errno as the failing call left it; a call that fails without setting it
// still fails.
FileResult LastSystemError() {
  const int code = errno;
  return {std::error_code(code != 0 ? code : static_cast<int>(std::errc::io_error), std::generic_category())};
}

// The bytes left in a seekable stream, as a hint for the first allocation.
std::size_t RemainingSizeHint(std::FILE* file) {
  const std::int64_t here = Tell64(file);
  if (here < 0 || Seek64(file, 0, SEEK_END) != 0) return 0;
  const std::int64_t end = Tell64(file);
  if (Seek64(file, here, SEEK_SET) != 0) return 0;
  return end > here ? static_cast<std::size_t>(end - here) : 0;
}

// Fine for a regular file or a link to one; why not otherwise.
FileResult RegularFileCheck(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(fileName), error);
  if (error) return {error};
  if (!std::filesystem::is_regular_file(status)) return {kNotRegularFile};
  return {};
}

}  // namespace

bool FileResult::NotRegularFile() const { return error == kNotRegularFile; }

bool FileResult::TooLarge() const { return error == kTooLarge; }

FileResult NotRegularFileResult() { return {kNotRegularFile}; }

BytesRead ReadRemainingBytes(std::FILE* file, std::size_t maxBytes) {
  // Read until the end rather than trusting the size asked up front: the file
  // may change underneath, and a pipe has no size at all.
  BytesRead read;
  const std::size_t hint = RemainingSizeHint(file);
  if (hint > maxBytes) return {{}, {kTooLarge}};
  std::vector<std::uint8_t>& bytes = read.bytes;
  const std::size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;  // one more byte tells a longer file
  std::size_t used = 0;
  std::size_t block = std::min(hint + 1, limit);  // one more byte sees the end at once
  for (;;) {
    bytes.resize(used + block);
    errno = 0;
    const std::size_t got = std::fread(bytes.data() + used, 1, block, file);
    used += got;
    if (got < block || used == limit) break;
    block = std::min(std::max(kReadBlock, used), limit - used);
  }
  if (used > maxBytes) return {{}, {kTooLarge}};
  if (std::ferror(file) != 0) {
    read.result = LastSystemError();
    bytes.clear();
    return read;
  }
  bytes.resize(used);
  return read;
}

OpenedFile OpenForReading(const std::string& fileName) {
  if (FileResult check = RegularFileCheck(fileName); !check.Ok()) return {nullptr, check};
  errno = 0;
  FileHandle file(OpenFile(fileName, "rb"));
  if (!file) return {nullptr, LastSystemError()};
  return {std::move(file), {}};
}

void RemoveFileOnly(const std::string& fileName) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(PathFromUtf8(fileName), error);
  if (error || std::filesystem::is_directory(status) || !std::filesystem::exists(status)) return;
  std::filesystem::remove(PathFromUtf8(fileName), error);
}

bool RegularFileOpens(const std::string& fileName) { return OpenForReading(fileName).file != nullptr; }

BytesRead ReadWholeFile(const std::string& fileName, std::size_t maxBytes) {
  OpenedFile opened = OpenForReading(fileName);
  if (!opened.file) return {{}, opened.result};
  return ReadRemainingBytes(opened.file.get(), maxBytes);
}

FileResult WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  ReplacingFile file(fileName);
  if (!file.Stream()) return file.Opened();
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) return LastSystemError();
  return file.Commit();
}

FileResult ReplaceWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  return WriteWholeFile(fileName, bytes);
}

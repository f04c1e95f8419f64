#include "base/byte_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

class FileFaultCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "morvelanii file"; }
  std::string message(int) const override { return "not a regular file"; }
};

const std::error_category& FileFaults() {
  static const FileFaultCategory category;
  return category;
}

const std::error_code kNotRegularFile(1, FileFaults());

// errno as the failing call left it; a call that fails without setting it
// still fails.
FileResult LastSystemError() {
  const int code = errno;
  return {std::error_code(code != 0 ? code : static_cast<int>(std::errc::io_error), std::generic_category())};
}

// The bytes left in a seekable stream, as a hint for the first allocation.
std::size_t RemainingSizeHint(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) return 0;
  return end > here ? static_cast<std::size_t>(end - here) : 0;
}

// Fine for a regular file or a link to one; why not otherwise.
FileResult RegularFileCheck(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(fileName, error);
  if (error) return {error};
  if (!std::filesystem::is_regular_file(status)) return {kNotRegularFile};
  return {};
}

}  // namespace

bool FileResult::NotRegularFile() const { return error == kNotRegularFile; }

BytesRead ReadRemainingBytes(std::FILE* file) {
  // Read until the end rather than trusting the size asked up front: the file
  // may change underneath, and a pipe has no size at all.
  BytesRead read;
  std::vector<std::uint8_t>& bytes = read.bytes;
  std::size_t used = 0;
  std::size_t block = RemainingSizeHint(file) + 1;  // one more byte sees the end at once
  for (;;) {
    bytes.resize(used + block);
    errno = 0;
    const std::size_t got = std::fread(bytes.data() + used, 1, block, file);
    used += got;
    if (got < block) break;
    block = std::max(kReadBlock, used);
  }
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
  FileHandle file(std::fopen(fileName.c_str(), "rb"));
  if (!file) return {nullptr, LastSystemError()};
  return {std::move(file), {}};
}

void RemoveFileOnly(const std::string& fileName) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(fileName, error);
  if (error || std::filesystem::is_directory(status) || !std::filesystem::exists(status)) return;
  std::filesystem::remove(fileName, error);
}

bool RegularFileOpens(const std::string& fileName) { return OpenForReading(fileName).file != nullptr; }

BytesRead ReadWholeFile(const std::string& fileName) {
  OpenedFile opened = OpenForReading(fileName);
  if (!opened.file) return {{}, opened.result};
  return ReadRemainingBytes(opened.file.get());
}

FileResult WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  errno = 0;
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  if (!file) return LastSystemError();
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const FileResult writeResult = written ? FileResult{} : LastSystemError();
  // A full disk often shows only here, when the buffer is flushed.
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  if (!writeResult.Ok()) return writeResult;
  return closed ? FileResult{} : LastSystemError();
}

FileResult ReplaceWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = fileName + ".tmp";
  std::error_code ignored;
  if (FileResult written = WriteWholeFile(temporary, bytes); !written.Ok()) {
    std::filesystem::remove(temporary, ignored);
    return written;
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, fileName, renameError);
  if (renameError) {
    std::filesystem::remove(temporary, ignored);
    return {renameError};
  }
  return {};
}

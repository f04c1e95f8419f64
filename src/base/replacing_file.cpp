#include "base/replacing_file.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "base/file_system.h"

namespace {

// Tries before giving up on names that keep turning out taken: with 36^6
// names, only a folder someone fills on purpose gets that far.
constexpr int kNameTries = 64;

FileResult ErrnoResult() {
  const int code = errno;
  return {std::error_code(code != 0 ? code : static_cast<int>(std::errc::io_error), std::generic_category())};
}

// ".mv" + 6 random letters and digits + ".tmp" in the folder of `fileName`.
// The generator is seeded once from the system's random source: a name
// nobody can guess, without asking that source for every file.
std::string TemporaryNameBeside(const std::string& fileName) {
  static std::mutex mutex;
  static std::mt19937_64 random = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".mv";
  {
    const std::lock_guard<std::mutex> lock(mutex);
    std::uint64_t bits = random();
    for (int k = 0; k < 6; ++k, bits /= 36) name += kLetters[bits % 36];
  }
  const std::size_t folderEnd = fileName.find_last_of(kFolderSeparators);
  return (folderEnd == std::string::npos ? std::string() : fileName.substr(0, folderEnd + 1)) + name + ".tmp";
}

bool IsSpecial(const std::filesystem::file_status& status) {
  return std::filesystem::is_block_file(status) || std::filesystem::is_character_file(status) ||
         std::filesystem::is_fifo(status) || std::filesystem::is_socket(status);
}

// A device, a FIFO or a socket at the final name, or a link to one, is
// refused rather than replaced: as root the rename would take a device, or
// a link like /dev/stdout, away from the system.
bool SpecialFileAt(const std::string& fileName) {
  const std::filesystem::path path = PathFromUtf8(fileName);
  std::error_code error;
  const std::filesystem::file_status own = std::filesystem::symlink_status(path, error);
  if (error) return false;
  if (!std::filesystem::is_symlink(own)) return IsSpecial(own);
  const std::filesystem::file_status target = std::filesystem::status(path, error);
  return !error && IsSpecial(target);
}

}  // namespace

ReplacingFile::ReplacingFile(std::string fileName) : fileName_(std::move(fileName)) {
  if (SpecialFileAt(fileName_)) {
    opened_ = NotRegularFileResult();
    return;
  }
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string candidate = TemporaryNameBeside(fileName_);
    errno = 0;
    stream_.reset(CreateNewFile(candidate));
    if (stream_) {
      temporary_ = candidate;
      return;
    }
    if (errno != EEXIST) break;
  }
  opened_ = ErrnoResult();
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  stream_.reset();
  if (temporary_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(PathFromUtf8(temporary_), ignored);
  temporary_.clear();
}

FileResult ReplacingFile::Commit() {
  if (!stream_) return opened_.Ok() ? FileResult{std::make_error_code(std::errc::bad_file_descriptor)} : opened_;
  errno = 0;
  const bool closed = std::fclose(stream_.release()) == 0;
  if (!closed) {
    const FileResult result = ErrnoResult();
    Discard();
    return result;
  }
  std::error_code renameError;
  std::filesystem::rename(PathFromUtf8(temporary_), PathFromUtf8(fileName_), renameError);
  if (renameError) {
    Discard();
    return {renameError};
  }
  temporary_.clear();
  return {};
}

#include "editor/recovery.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "base/format_text.h"
#include "editor/save_file.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a, 64 bits: stable across runs and platforms.
std::uint64_t PathHash(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string FileNameOfKey(const std::string& folder, const std::string& key) {
  return Utf8FromPath(PathFromUtf8(folder) / FormatText("%016llx.mvl", static_cast<unsigned long long>(PathHash(key))));
}

// Only the editor writes copies, so values outside what its keys reach mean
// a damaged file; they are brought back as the keys would.
SliceLayout WithinKeyRanges(SliceLayout layout) {
  layout.bpmWhole = std::max(layout.bpmWhole, 30);
  layout.bpmHundredths = std::clamp(layout.bpmHundredths, 0, 99);
  layout.tailMs = std::clamp(layout.tailMs, 0, 1000);
  layout.shift = std::clamp(layout.shift, -48, 48);
  return layout;
}

constexpr std::size_t RecoveryPathCap = 64 * 1024;

struct CopyRead {
  std::optional<SliceLayout> layout;  // a usable copy of this key
  std::string unusable;               // why the file in its place is of no use; empty when there is none
};

CopyRead ReadCopy(const std::string& file, const std::string& key) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(PathFromUtf8(file), error))) return {};
  // A path of any length fits; a file far past that is no copy.
  const BytesRead read = ReadWholeFile(file, SaveFileReadCap + RecoveryPathCap);
  if (!read.result.Ok()) return {std::nullopt, "it cannot be read: " + read.result.Reason()};
  if (read.bytes.size() < SaveFileSize)
    return {std::nullopt, FormatText("%zu bytes, too short for a layout", read.bytes.size())};
  const std::string stored(read.bytes.begin() + static_cast<std::ptrdiff_t>(SaveFileSize), read.bytes.end());
  if (stored != key) {
    // Another sound whose key has the same file name keeps its copy.
    if (!stored.empty() && PathHash(stored) == PathHash(key)) return {};
    return {std::nullopt, FormatText("%zu bytes, not a copy of this sound", read.bytes.size())};
  }
  return {WithinKeyRanges(*ParseSaveFile(read.bytes)), {}};
}

}  // namespace

std::string RecoveryKey(const std::string& soundPath) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(PathFromUtf8(soundPath), error);
  return error || canonical.empty() ? soundPath : Utf8FromPath(canonical);
}

std::string RecoveryFileName(const std::string& folder, const std::string& soundPath) {
  return FileNameOfKey(folder, RecoveryKey(soundPath));
}

RecoveryCopyWrite WriteRecoveryCopy(const SliceEditor& editor, const std::string& folder) {
  RecoveryCopyWrite write;
  if (folder.empty() || !editor.sound || editor.sound->path.empty()) return write;
  if (editor.keptLayout && editor.layout == *editor.keptLayout) return write;
  write.needed = true;
  const std::string key = RecoveryKey(editor.sound->path);
  write.file = FileNameOfKey(folder, key);
  std::error_code ignored;
  fs::create_directories(PathFromUtf8(folder), ignored);
  std::vector<std::uint8_t> bytes = SaveFileBytes(editor.layout);
  bytes.insert(bytes.end(), key.begin(), key.end());
  write.result = ReplaceWholeFile(write.file, bytes);
  return write;
}

void KeepRecoveryCopy(const SliceEditor& editor, EditorServices& services, bool notice) {
  const RecoveryCopyWrite write = WriteRecoveryCopy(editor, services.recoveryFolder);
  if (!write.needed || write.result.Ok()) return;
  services.Warn("the unsaved layout of " + editor.sound->path + " was not kept: " + write.file + ": " +
                write.result.Reason());
  if (notice)
    services.Tell("保存していない配置の復元用コピーを書けませんでした。\n" + write.file + "\n理由：" +
                  write.result.Reason());
}

FileResult CheckRecoveryFolder(EditorServices& services) {
  const std::string& folder = services.recoveryFolder;
  if (folder.empty()) return {};
  std::error_code error;
  fs::create_directories(PathFromUtf8(folder), error);
  // A write of a copy's size is the only test a full disk answers truly.
  const std::string probe = Utf8FromPath(PathFromUtf8(folder) / "write-test.tmp");
  FileResult result = error ? FileResult{error} : WriteWholeFile(probe, std::vector<std::uint8_t>(SaveFileSize, 0));
  RemoveFileOnly(probe);
  if (result.Ok()) return result;
  services.Warn("cannot write recovery copies in " + folder + ": " + result.Reason());
  services.Tell("復元用のフォルダに書き込めません。\n保存しないまま終了しても配置は残りません。\n" + folder + "\n理由：" +
                result.Reason());
  return result;
}

void OfferRecoveryCopy(SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return;
  if (!services.recoveryFolder.empty()) {
    const std::string key = RecoveryKey(editor.sound->path);
    const std::string file = FileNameOfKey(services.recoveryFolder, key);
    const CopyRead copy = ReadCopy(file, key);
    if (copy.layout) {
      if (services.Ask("前回、保存しないまま終了した配置があります。\n復元しますか？")) editor.layout = *copy.layout;
      RemoveFileOnly(file);
    } else if (!copy.unusable.empty()) {
      RemoveFileOnly(file);
      services.Warn("removed the recovery copy " + file + ": " + copy.unusable);
    }
  }
  editor.keptLayout = editor.layout;
  editor.keptLayout->markers[0] = 1;  // as every frame sets it
}

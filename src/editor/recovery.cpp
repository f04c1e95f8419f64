#include "editor/recovery.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "base/format_text.h"
#include "editor/save_file.h"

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

std::optional<SliceLayout> ReadCopy(const std::string& file, const std::string& soundPath) {
  const BytesRead read = ReadWholeFile(file, SaveFileReadCap + soundPath.size());
  if (!read.result.Ok() || read.bytes.size() != SaveFileSize + soundPath.size()) return std::nullopt;
  if (!std::equal(soundPath.begin(), soundPath.end(), read.bytes.begin() + static_cast<std::ptrdiff_t>(SaveFileSize)))
    return std::nullopt;
  return ParseSaveFile(read.bytes);
}

}  // namespace

std::string RecoveryFileName(const std::string& folder, const std::string& soundPath) {
  return Utf8FromPath(PathFromUtf8(folder) /
                      FormatText("%016llx.mvl", static_cast<unsigned long long>(PathHash(soundPath))));
}

bool KeepRecoveryCopy(const SliceEditor& editor, const std::string& folder) {
  if (folder.empty() || !editor.sound || editor.sound->path.empty()) return false;
  if (editor.keptLayout && editor.layout == *editor.keptLayout) return false;
  std::error_code ignored;
  std::filesystem::create_directories(PathFromUtf8(folder), ignored);
  std::vector<std::uint8_t> bytes = SaveFileBytes(editor.layout);
  bytes.insert(bytes.end(), editor.sound->path.begin(), editor.sound->path.end());
  return ReplaceWholeFile(RecoveryFileName(folder, editor.sound->path), bytes).Ok();
}

void OfferRecoveryCopy(SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return;
  if (!services.recoveryFolder.empty()) {
    const std::string file = RecoveryFileName(services.recoveryFolder, editor.sound->path);
    if (const std::optional<SliceLayout> copy = ReadCopy(file, editor.sound->path)) {
      if (services.Ask("前回、保存しないまま終了した配置があります。\n復元しますか？")) editor.layout = *copy;
      RemoveFileOnly(file);
    }
  }
  editor.keptLayout = editor.layout;
  editor.keptLayout->markers[0] = 1;  // as every frame sets it
}

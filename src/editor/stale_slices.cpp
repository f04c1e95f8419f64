/*
 * Finds the slice files beside a sound that the export just made does not account for, and offers
 * to delete them. The folder scan parses each name strictly, skips what the export covers and
 * sorts the rest by path; the end notice then stands alone or carries the question. Deletion works
 * through the list made before the question, so each file is looked up again after its removal to
 * count those still there.
 */
#include "editor/stale_slices.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "base/format_text.h"
#include "base/sound_path.h"
#include "base/terminal_text.h"
#include "chart/outcomes.h"

namespace {

struct SliceName {
  int number = 0;
  std::string extension;  // "wav" or "ogg"
};

// The slice number of `name` when it is exactly "<prefix>NNN.wav" or ".ogg"
// as "%03d" writes NNN.
std::optional<SliceName> SliceNameOf(const std::string& name, const std::string& prefix) {
  // Seven is three digits plus the four characters of ".wav" or ".ogg"; the substr calls below
  // rely on it.
  if (name.size() < prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string extension = name.substr(name.size() - 4);
  if (extension != ".wav" && extension != ".ogg") return std::nullopt;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  // At most nine digits keeps std::stoi within int: 999999999 fits, ten digits might throw.
  if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int number = std::stoi(digits);
  // Printing the number back rejects extra padding: "0012" gives 12, which prints as "012" and
  // differs, while "1000" passes.
  if (FormatText("%03d", number) != digits) return std::nullopt;
  return SliceName{number, extension.substr(1)};
}

}  // namespace

std::vector<std::string> StaleSliceFiles(const std::string& soundPath, int sliceCount, const std::string& extension) {
  namespace fs = std::filesystem;
  const fs::path base = PathFromUtf8(SoundPathBase(soundPath));
  const std::string prefix = Utf8FromPath(base.filename()) + "_";
  const fs::path folder = base.has_parent_path() ? base.parent_path() : fs::path(".");
  std::vector<std::string> stale;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    // The name first: the other files of a folder cost no look at their type.
    const std::optional<SliceName> slice = SliceNameOf(Utf8FromPath(entry->path().filename()), prefix);
    // After 64 slices as wav, "_063.wav" is skipped, while "_064.wav" and "_000.ogg" are both
    // stale.
    if (!slice || (slice->extension == extension && slice->number < sliceCount)) continue;
    std::error_code statusError;
    // The entry itself is examined, so a symbolic link to a regular file is not listed.
    if (!fs::is_regular_file(entry->symlink_status(statusError)) || statusError) continue;
    stale.push_back(Utf8FromPath(base.parent_path() / entry->path().filename()));
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

void TellExportEnd(const std::string& notice, const std::string& soundPath, int sliceCount, const std::string& extension,
                   EditorServices& services) {
  const std::vector<std::string> stale = StaleSliceFiles(soundPath, sliceCount, extension);
  if (stale.empty()) {
    services.Tell(notice);
    return;
  }
  OutcomeFacts facts;
  facts.name = TerminalText(Utf8FromPath(PathFromUtf8(stale.front()).filename()));
  facts.count = static_cast<std::int32_t>(stale.size());
  if (!services.AskDefaultNo(notice + "\n\n" + JapaneseText(Outcome::StaleSlicesRemain, facts))) return;
  int kept = 0;
  for (const std::string& file : stale) {
    RemoveFileOnly(file);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(file), error))) ++kept;
  }
  if (kept > 0) services.Tell(FormatText("%d個のファイルを削除できませんでした。", kept));
}

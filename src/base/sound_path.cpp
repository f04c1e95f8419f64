#include "base/sound_path.h"

#include <vector>

#include "base/file_system.h"
#include "base/utf8_text.h"

namespace {

constexpr std::size_t kDroppedCharacters = 4;

// The sound extensions longer than four characters, lower case, with the dot.
constexpr const char* kLongSoundExtensions[] = {".flac", ".aiff", ".aifc"};

// The size of a long sound extension the path ends with, after at least one
// character of the file's own name; 0 for none.
std::size_t LongSoundExtensionSize(const std::string& path) {
  for (const std::string extension : kLongSoundExtensions) {
    if (path.size() <= extension.size()) continue;
    const char before = path[path.size() - extension.size() - 1];
    if (before == '/' || before == '\\') continue;
    bool same = true;
    for (std::size_t i = 0; i < extension.size(); ++i) {
      const char c = path[path.size() - extension.size() + i];
      same = same && (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == extension[i];
    }
    if (same) return extension.size();
  }
  return 0;
}

}  // namespace

std::string SoundFolder(const std::string& soundPath) {
  const std::size_t folderEnd = soundPath.find_last_of(kFolderSeparators);
  return folderEnd == std::string::npos ? std::string() : soundPath.substr(0, folderEnd + 1);
}

std::string SoundPathBase(const std::string& soundPath) {
  if (const std::size_t extension = LongSoundExtensionSize(soundPath); extension > 0)
    return soundPath.substr(0, soundPath.size() - extension);
  // Counted from the front: only there do the characters' edges stand fixed.
  const std::size_t folderEnd = soundPath.find_last_of(kFolderSeparators);
  const std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
  std::vector<std::size_t> starts;
  for (std::size_t at = nameStart; at < soundPath.size(); at += Utf8CharacterSize(soundPath, at)) starts.push_back(at);
  if (starts.size() <= kDroppedCharacters) return soundPath;
  return soundPath.substr(0, starts[starts.size() - kDroppedCharacters]);
}

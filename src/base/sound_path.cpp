#include "base/sound_path.h"

#include <vector>

#include "base/file_system.h"
#include "base/utf8_text.h"

namespace {

constexpr std::size_t kDroppedCharacters = 4;

}  // namespace

std::string SoundFolder(const std::string& soundPath) {
  const std::size_t folderEnd = soundPath.find_last_of(kFolderSeparators);
  return folderEnd == std::string::npos ? std::string() : soundPath.substr(0, folderEnd + 1);
}

std::string SoundPathBase(const std::string& soundPath) {
  // Counted from the front: only there do the characters' edges stand fixed.
  const std::size_t folderEnd = soundPath.find_last_of(kFolderSeparators);
  const std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
  std::vector<std::size_t> starts;
  for (std::size_t at = nameStart; at < soundPath.size(); at += Utf8CharacterSize(soundPath, at)) starts.push_back(at);
  if (starts.size() <= kDroppedCharacters) return soundPath;
  return soundPath.substr(0, starts[starts.size() - kDroppedCharacters]);
}

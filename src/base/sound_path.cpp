#include "base/sound_path.h"

#include <vector>

#include "base/utf8_text.h"

namespace {

constexpr std::size_t kDroppedCharacters = 4;

}  // namespace

std::string SoundPathBase(const std::string& soundPath) {
  // Counted from the front: only there do the characters' edges stand fixed.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < soundPath.size(); at += Utf8CharacterSize(soundPath, at)) starts.push_back(at);
  if (starts.size() < kDroppedCharacters) return soundPath;
  return soundPath.substr(0, starts[starts.size() - kDroppedCharacters]);
}

#include "base/sound_path.h"

std::string SoundPathBase(const std::string& soundPath) {
  return soundPath.size() >= 4 ? soundPath.substr(0, soundPath.size() - 4) : soundPath;
}

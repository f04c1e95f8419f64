#include "bench_inputs.h"

#include <cstdlib>
#include <map>

#include "sound/sound_loader.h"

namespace bench {

std::string SoundPath(const std::string& name) {
  const char* folder = std::getenv("MORVELAN_BENCH_SOUNDS");
  return folder ? std::string(folder) + "/" + name : std::string();
}

std::shared_ptr<const SoundClip> LoadedSound(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const SoundClip>> loaded;
  auto& slot = loaded[name];
  if (!slot) {
    SoundLoadResult result = LoadSound(SoundPath(name));
    if (result.clip) slot = std::make_shared<const SoundClip>(std::move(*result.clip));
  }
  return slot;
}

void SpreadMarkers(SliceEditor& editor, int slices) {
  editor.markers.fill(0);
  const std::int64_t length = editor.lengthTicks;
  for (int k = 0; k < slices; ++k) editor.markers[static_cast<std::size_t>(k * length / slices)] = 1;
}

NullSession::NullSession(PlatformPorts ports) : platform(std::make_unique<PlatformServices>(ports)) {
  editor.platform = platform.get();
  editor.markers[0] = 1;
}

}  // namespace bench

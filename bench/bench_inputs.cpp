/*
 * Supplies the sounds, the marker layout and the window-less editor session that the benchmarks
 * run on. Sounds are shared as const clips, so one that needs changes has to be copied first.
 */
#include "bench_inputs.h"

#include <cmath>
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
  // A failed load leaves the slot null, so the next call for that name tries again.
  if (!slot) {
    SoundLoadResult result = LoadSound(SoundPath(name));
    if (result.clip) slot = std::make_shared<const SoundClip>(std::move(*result.clip));
  }
  return slot;
}

std::shared_ptr<const SoundClip> SyntheticSong(int seconds) {
  SoundClip clip = MakeEmptySound(44100, static_cast<std::int64_t>(seconds) * 44100, 16, 2);
  clip.path = "/nowhere/song.wav";
  std::uint32_t noise = 1;
  const std::int64_t frames = clip.FrameCount();
  for (std::int64_t f = 0; f < frames; ++f) {
    noise = noise * 1664525u + 1013904223u;
    clip.entries[f * 4] = static_cast<std::int32_t>(12000 * std::sin(f * 0.0104));
    // The shift leaves 15 bits, 0 to 32767, so the noise runs from -16384 to 16383.
    clip.entries[f * 4 + 2] = static_cast<std::int32_t>(noise >> 17) - 16384;
  }
  return std::make_shared<const SoundClip>(std::move(clip));
}

void SpreadMarkers(SliceEditor& editor, int slices) {
  editor.layout.markers.fill(0);
  const std::int64_t length = editor.lengthTicks;
  // For 1000 ticks and 3 slices the markers land on 0, 333 and 666.
  for (int k = 0; k < slices; ++k) editor.layout.markers[static_cast<std::size_t>(k * length / slices)] = 1;
}

NullSession::NullSession(PlatformPorts ports)
    : platform(std::make_unique<PlatformServices>(ports)), progress(editor, *platform) {
  // The services keep this member's address, so the session must stay where it was built.
  platform->editorServices.exportProgress = &progress;
  editor.layout.markers[0] = 1;
}

}  // namespace bench

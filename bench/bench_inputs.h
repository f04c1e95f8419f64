#pragma once
// Inputs of the benchmarks: the test sounds ./bench.sh made, and an editor
// over null ports with one of them loaded.
#include <memory>
#include <optional>
#include <string>

#include "editor/slice_editor.h"
#include "program/export_progress_screen.h"
#include "program/platform_services.h"

namespace bench {

// $MORVELAN_BENCH_SOUNDS/NAME, or empty when the variable is not set.
std::string SoundPath(const std::string& name);
// Loaded once per process and kept; null when it can't be loaded.
std::shared_ptr<const SoundClip> LoadedSound(const std::string& name);

// A stereo 44.1 kHz song of `seconds` in memory: a low sine left, noise right.
std::shared_ptr<const SoundClip> SyntheticSong(int seconds);

// Markers at `slices` evenly spaced ticks over the sound (tick 0 included).
void SpreadMarkers(SliceEditor& editor, int slices);

// The export shows its progress screen as in the program.
struct NullSession {
  std::unique_ptr<PlatformServices> platform;
  SliceEditor editor;
  ExportProgressScreen progress;
  explicit NullSession(PlatformPorts ports = {});
};

}  // namespace bench

#pragma once
// Shared pieces of the fuzz targets: a scratch folder, files from bytes and a
// hard stop when an invariant breaks. The editor runs in the tests' Session.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/slice_editor.h"
#include "editor_invariants.h"
#include "sound/load_split.h"
#include "sound/sound_clip.h"

namespace fuzz {

// One folder per process, on tmpfs when there is one; removed at exit.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const char* base = std::getenv("MORVELAN_FUZZ_TMP");
    std::filesystem::path root = base ? base : (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp");
    std::filesystem::path made = root / ("morvelan-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return made;
  }();
  return folder;
}

inline LoadSplit OneThread() {
  LoadSplit split;
  split.allowed = false;
  return split;
}

// A load split over threads even for the shortest sound, in steps and parts
// that vary with the input.
inline LoadSplit SplitAlways(std::size_t seed) {
  LoadSplit split;
  split.allowed = true;
  split.fromEntries = 0;
  split.stepEntries = 1 + seed % 4099;
  split.parts = 2 + static_cast<int>(seed % 3);
  return split;
}

inline bool SameRecord(const SoundClip& a, const SoundClip& b) {
  return a.sampleRate == b.sampleRate && a.channels == b.channels && a.bitsPerSample == b.bitsPerSample &&
         a.entryCount == b.entryCount && a.entries == b.entries;
}

inline std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = (ScratchFolder() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

inline void CheckEditor(const SliceEditor& editor) {
  const std::string broken = BrokenEditorInvariant(editor);
  if (!broken.empty()) Fail(broken);
}

// What a loaded record must be, whatever the file held.
inline void CheckLoadedClip(const SoundClip& clip) {
  if (clip.bitsPerSample != 16 || clip.channels <= 0 || clip.sampleRate <= 0) Fail("unusable format loaded");
  if (clip.entryCount < 0 || static_cast<std::size_t>(clip.entryCount) > clip.entries.size())
    Fail("entryCount outside the entries");
  for (std::int32_t i = 1; i < clip.entryCount; i += 2)
    if (clip.entries[i] != 0) Fail("odd entry not 0 in value form");
}

// A short stereo sound with some movement, so that slices, tails and
// silence cuts all have work to do.
inline SoundClip SmallSound(const std::string& path, std::int32_t frames = 8000) {
  SoundClip clip = MakeEmptySound(8000, frames, 16, 2);
  clip.path = path;
  for (std::int32_t f = 0; f < frames; ++f) {
    clip.entries[static_cast<std::size_t>(f) * 4] = ((f * 37) % 2001 - 1000) * (f % 800 < 400 ? 20 : 0);
    clip.entries[static_cast<std::size_t>(f) * 4 + 2] = (f % 50 < 25 ? 3000 : -3000);
  }
  return clip;
}

}  // namespace fuzz

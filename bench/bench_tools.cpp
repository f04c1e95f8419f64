// Helpers of ./bench.sh:
//   bench_tools layout FILE.mvl LENGTH_TICKS SLICES   a save file with evenly spaced markers
//   bench_tools floor FROM PREFIX TO REPEATS          the floor: the bytes of FROM/PREFIX* written
//                                                     into as many files in TO; TO emptied (untimed)
//                                                     before each repeat, median seconds
//   bench_tools peak SOUND                            peak memory of loading SOUND vs its PCM size
//   bench_tools spawn RUNS FOLDER PREFIX COMMAND... [--- FOLDER PREFIX COMMAND...]...
//                                                     the commands run in turn, round after round,
//                                                     each timed from its start to its exit, after
//                                                     the files of FOLDER named PREFIX* are removed
//                                                     (untimed); the median seconds of each, one a line
//   bench_tools stems FOLDER                          the eight hit stems of the sharing benchmark as
//                                                     FOLDER/stemK.wav, each with a save file of a marker
//                                                     at every slot (every 64 ticks, no shift)
//   bench_tools soak SOUND RUNS                       RUNS exports in a row in one process of SOUND's
//                                                     layout (SOUND's save file), the process's memory
//                                                     after the first, the tenth, ... and the last
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_file.h"
#include "editor/save_file.h"
#include "editor/slice_export.h"
#include "program/frame_loop.h"
#include "program/platform_services.h"
#include "sound/sound_loader.h"
#include "sound/wav_writer.h"
#include "hit_stems.h"

namespace {

int Layout(const char* file, long lengthTicks, int slices) {
  SliceLayout layout;  // the defaults: BPM 120.00, tail 40 ms, shift -4
  for (int k = 0; k < slices; ++k) layout.markers[std::min<long>(k * lengthTicks / slices, MarkerCount - 1)] = 1;
  const std::vector<std::uint8_t> bytes = SaveFileBytes(layout);
  if (WriteWholeFile(file, bytes).Ok()) return 0;
  std::fprintf(stderr, "layout: could not write %s\n", file);
  return 1;
}

int WriteStems(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  SliceLayout layout;
  layout.shift = 0;
  for (int k = 0; k < bench::SlicesPerStem; ++k) layout.markers[static_cast<std::size_t>(k * 64)] = 1;
  for (int stem = 0; stem < bench::Stems; ++stem) {
    const std::string path = (folder / ("stem" + std::to_string(stem) + ".wav")).string();
    if (!WriteWav(bench::HitStem(stem, path), path).Ok() ||
        !WriteWholeFile(SaveFileName(path), SaveFileBytes(layout)).Ok()) {
      std::fprintf(stderr, "stems: could not write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

int Floor(const std::filesystem::path& from, const std::string& prefix, const std::filesystem::path& to, int repeats) {
  struct Slice {
    std::string name;
    std::vector<char> bytes;
  };
  std::vector<Slice> slices;
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    const std::string name = entry.path().filename();
    if (name.rfind(prefix, 0) != 0) continue;
    std::vector<char> bytes(std::filesystem::file_size(entry.path()));
    std::ifstream(entry.path(), std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    slices.push_back({name, std::move(bytes)});
  }
  // Fresh files every repeat, as the export step's benchmark writes them.
  std::vector<double> seconds;
  for (int r = 0; r < repeats; ++r) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    const auto start = std::chrono::steady_clock::now();
    for (const Slice& s : slices) {
      std::FILE* f = std::fopen((to / s.name).c_str(), "wb");
      if (!f || std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) != s.bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "floor: could not write %s\n", s.name.c_str());
        return 1;
      }
    }
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.6f %zu\n", seconds.empty() ? 0.0 : seconds[(seconds.size() - 1) / 2], slices.size());
  return 0;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Peak(const char* sound) {
  const long before = PeakKiB();
  SoundLoadResult result = LoadSound(sound);
  const long after = PeakKiB();
  if (!result.clip) {
    std::fprintf(stderr, "peak: %s did not load\n", sound);
    return 1;
  }
  const double pcm = static_cast<double>(result.clip->entryCount);
  // peak growth while loading, PCM bytes, bytes of the record's entries
  std::printf("%.0f %.0f %.0f\n", (after - before) * 1024.0, pcm, result.clip->entries.capacity() * 4.0);
  return 0;
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in KiB; 0 when there is none.
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

// Exports with the editor's own steps, as M does after its question.
int Soak(const char* sound, int runs) {
  SoundLoadResult loaded = LoadSound(sound);
  const SaveFileReadResult saved = ReadSaveFile(SaveFileName(sound));
  if (!loaded.clip || !saved.layout) {
    std::fprintf(stderr, "soak: %s or its save file did not load\n", sound);
    return 1;
  }
  PlatformServices headless{PlatformPorts{}};
  SliceEditor editor;
  editor.sound = std::make_shared<const SoundClip>(std::move(*loaded.clip));
  editor.layout = *saved.layout;
  RunFrame(editor, headless);
  std::printf("run rss_kib peak_kib slices\n");
  for (int run = 1; run <= runs; ++run) {
    struct : SliceExportProgress {
      bool AfterSlice(int, int, const std::string&, const FileResult&) override { return false; }
    } quiet;
    const SliceExportResult result = ExportSlices(editor, quiet);
    if (result.failedCount > 0) {
      std::fprintf(stderr, "soak: run %d could not write %s\n", run, result.firstFailed.c_str());
      return 1;
    }
    if (run == 1 || run == runs || (run & (run - 1)) == 0)
      std::printf("%d %ld %ld %d\n", run, StatusKiB("VmRSS"), StatusKiB("VmHWM"), result.sliceTotal);
  }
  return 0;
}

struct Timed {
  std::filesystem::path folder;
  std::string prefix;
  std::vector<char*> argv;  // null-terminated
  std::vector<double> seconds;
};

void RemoveOutputs(const Timed& timed) {
  for (const auto& entry : std::filesystem::directory_iterator(timed.folder))
    if (entry.path().filename().string().rfind(timed.prefix, 0) == 0) std::filesystem::remove(entry.path());
}

// Output and errors to /dev/null, as a terminal would not slow them.
bool RunOnce(Timed& timed) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, timed.argv[0], &actions, nullptr, timed.argv.data(), environ);
  int status = 0;
  const bool ok = spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  timed.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

int Spawn(int runs, int argc, char** argv) {
  std::vector<Timed> commands;
  for (int i = 0; i < argc;) {
    if (argc - i < 3) return 2;
    Timed timed{argv[i], argv[i + 1], {}, {}};
    for (i += 2; i < argc && std::string(argv[i]) != "---"; ++i) timed.argv.push_back(argv[i]);
    timed.argv.push_back(nullptr);
    commands.push_back(std::move(timed));
    ++i;
  }
  for (int run = 0; run < runs; ++run) {
    for (Timed& timed : commands) {
      RemoveOutputs(timed);
      if (!RunOnce(timed)) {
        std::fprintf(stderr, "spawn: %s failed\n", timed.argv[0]);
        return 1;
      }
    }
  }
  for (Timed& timed : commands) {
    std::sort(timed.seconds.begin(), timed.seconds.end());
    std::printf("%.6f\n", timed.seconds[(timed.seconds.size() - 1) / 2]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "layout" && argc == 5) return Layout(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
  if (command == "floor" && argc == 6) return Floor(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  if (command == "peak" && argc == 3) return Peak(argv[2]);
  if (command == "spawn" && argc >= 6) return Spawn(std::atoi(argv[2]), argc - 3, argv + 3);
  if (command == "stems" && argc == 3) return WriteStems(argv[2]);
  if (command == "soak" && argc == 4) return Soak(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr,
               "usage: bench_tools layout FILE TICKS SLICES | floor FROM PREFIX TO REPEATS | peak SOUND | "
               "spawn RUNS FOLDER PREFIX COMMAND... [--- ...] | stems FOLDER | soak SOUND RUNS\n");
  return 2;
}

// ExportAllSlices of the 3-minute WAV cut into 64, 256 and 1024 slices, into a
// folder on disk and one on tmpfs. No window: the progress goes to null ports.
// Measured as `bench_tools floor` measures the plain write it is held against:
// the folder emptied (untimed) before each run, so every run writes fresh
// files, one run per repetition, the median counts. The last run's files stay
// for the floor to copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "bench_inputs.h"
#include "program/frame_loop.h"
#include "editor/slice_export.h"
#include "slicing/slice_builder.h"

namespace {

int StepRuns() {
  const char* runs = std::getenv("MORVELAN_BENCH_STEP_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 15;
}

void ExportSlices(benchmark::State& state) {
  const int slices = static_cast<int>(state.range(0));
  const char* where = state.range(1) ? "MORVELAN_BENCH_TMPFS" : "MORVELAN_BENCH_DISK";
  const char* folder = std::getenv(where);
  const auto sound = bench::LoadedSound("song3.wav");
  if (!folder || !sound) {
    state.SkipWithError("no output folder or no 3-minute sound (run ./bench.sh)");
    return;
  }
  const std::filesystem::path out = std::filesystem::path(folder) / ("export_" + std::to_string(slices));
  SoundClip placed = *sound;  // the slices land beside the sound
  placed.path = (out / "song3.wav").string();

  bench::NullSession session;
  session.editor.sound = std::make_shared<const SoundClip>(std::move(placed));
  RunFrame(session.editor, *session.platform);  // derives the length in ticks
  bench::SpreadMarkers(session.editor, slices);
  for (auto _ : state) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    ExportAllSlices(session.editor, session.platform->editorServices);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetLabel(state.range(1) ? "tmpfs" : "disk");
}

// The making of the same 256 slices' bytes alone, on one thread, no files:
// what the export's second thread does while the first writes.
void MakeSliceBytes(benchmark::State& state) {
  const auto sound = bench::LoadedSound("song3.wav");
  if (!sound) {
    state.SkipWithError("no 3-minute sound (run ./bench.sh)");
    return;
  }
  bench::NullSession session;
  session.editor.sound = sound;
  RunFrame(session.editor, *session.platform);
  bench::SpreadMarkers(session.editor, 256);
  const std::vector<SliceFrames> slices = SliceFramesOf(session.editor);
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    for (const SliceFrames& slice : slices) {
      SliceWavBytes(*sound, slice.startFrame, slice.endFrame, session.editor.layout.tailMs, session.editor.silenceDb, bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}

}  // namespace

BENCHMARK(MakeSliceBytes)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(ExportSlices)
    ->ArgsProduct({{64, 256, 1024}, {0, 1}})
    ->ArgNames({"slices", "tmpfs"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(StepRuns())
    ->ReportAggregatesOnly(true);

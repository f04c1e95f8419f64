// Eight 3-minute stems of 256 slices each, made in code: drum-like hits, one
// per slice, drawn from a pool the stems partly share, so many slices are true
// duplicates (the same hit), some near ones (the hit under noise 60 dB down)
// and some unique (a hit detuned under loud noise). Measured: the export of
// every slice of the eight stems (key M on each, sharing off), the same with
// sharing on (one finder per stem, found while the slices are made), and the
// duplicate finding alone over the 2048 slices of all stems as one list (the
// slices' WAV bytes made beforehand, untimed). The finding's goal: at most a
// tenth of the plain export's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "hit_stems.h"
#include "chart/duplicate_slices.h"
#include "editor/slice_export.h"
#include "program/frame_loop.h"
#include "slicing/slice_builder.h"

namespace {

using bench::HitStem;
using bench::SlicesPerStem;
using bench::Stems;

// The stems' editors, made once: markers every 64 ticks, no shift.
const std::vector<SliceEditor>& StemEditors(const std::filesystem::path& folder) {
  static std::vector<SliceEditor> editors;
  static std::filesystem::path made;
  if (made == folder && !editors.empty()) return editors;
  editors.clear();
  made = folder;
  for (int stem = 0; stem < Stems; ++stem) {
    bench::NullSession session;
    session.editor.sound = std::make_shared<const SoundClip>(
        HitStem(stem, (folder / ("stem" + std::to_string(stem) + ".wav")).string()));
    session.editor.layout.shift = 0;
    RunFrame(session.editor, *session.platform);  // derives the length in ticks
    session.editor.layout.markers.fill(0);
    for (int k = 0; k < SlicesPerStem; ++k) session.editor.layout.markers[static_cast<std::size_t>(k * 64)] = 1;
    editors.push_back(session.editor);
  }
  return editors;
}

class Quiet : public SliceExportProgress {
 public:
  bool AfterSlice(int, int, const std::string&, const FileResult&) override { return false; }
};

void ExportStems(benchmark::State& state) {
  const bool share = state.range(0) != 0;
  const char* folder = std::getenv(state.range(1) ? "MORVELAN_BENCH_TMPFS" : "MORVELAN_BENCH_DISK");
  if (!folder) {
    state.SkipWithError("no output folder (run ./bench.sh)");
    return;
  }
  const std::filesystem::path out = std::filesystem::path(folder) / "stems";
  std::vector<SliceEditor> editors = StemEditors(out);
  for (SliceEditor& editor : editors) editor.shareDuplicates = share;
  Quiet quiet;
  int files = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    files = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const SliceEditor& editor : editors) {
      const SliceExportResult result = ExportSlices(editor, quiet);
      files += result.sliceTotal - result.sharedCount;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // A label, not a counter: the CSV report wants the same counters in every benchmark.
  state.SetLabel(std::string(state.range(1) ? "tmpfs" : "disk") + " " + std::to_string(files) + " files");
}

// The finding alone, every stem's slices in one list.
void FindSharedSlicesOfStems(benchmark::State& state) {
  const char* folder = std::getenv("MORVELAN_BENCH_TMPFS");
  const std::vector<SliceEditor>& editors =
      StemEditors(std::filesystem::path(folder ? folder : "/nowhere") / "stems");
  std::vector<std::vector<std::uint8_t>> bytes;
  for (const SliceEditor& editor : editors)
    for (const SliceFrames& slice : SliceFramesOf(editor)) {
      bytes.emplace_back();
      SliceWavBytes(*editor.sound, slice.startFrame, slice.endFrame, editor.layout.tailMs, editor.silenceDb,
                    bytes.back());
    }
  std::vector<SliceSamples> slices;
  for (const auto& wav : bytes) slices.push_back(*WavSliceSamples(wav));
  std::int64_t distinct = 0;
  for (auto _ : state) {
    const std::vector<std::int32_t> shares = FindSharedSlices(slices);
    distinct = 0;
    for (std::size_t k = 0; k < shares.size(); ++k) distinct += shares[k] == static_cast<std::int32_t>(k);
    benchmark::DoNotOptimize(shares.data());
  }
  state.SetLabel(std::to_string(slices.size()) + " slices " + std::to_string(distinct) + " distinct");
}

int StepRuns() {
  const char* runs = std::getenv("MORVELAN_BENCH_STEP_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 15;
}

}  // namespace

BENCHMARK(FindSharedSlicesOfStems)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(StepRuns())
    ->ReportAggregatesOnly(true);
BENCHMARK(ExportStems)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"share", "tmpfs"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(StepRuns())
    ->ReportAggregatesOnly(true);

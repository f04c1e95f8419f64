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
#include "chart/duplicate_slices.h"
#include "editor/slice_export.h"
#include "program/frame_loop.h"
#include "slicing/slice_builder.h"

namespace {

constexpr int Stems = 8;
constexpr int SlicesPerStem = 256;
constexpr std::int64_t SlotFrames = 29400;  // 64 ticks at 120 BPM and 44.1 kHz: every slice equally long
constexpr std::int64_t StemFrames = 180 * 44100;
constexpr int PoolHits = 12;
constexpr std::int64_t HitGap = 2000;  // frames of silence before each hit, more than the 40 ms tail

struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  double Noise() { return static_cast<double>(Next() % 65536) / 32768.0 - 1.0; }
};

// Hit `kind` of the pool: a noise burst and a tone, decaying; `detune` bends its pitch.
double HitValue(int kind, std::int64_t f, int channel, double detune, Random& noise) {
  const double decay = std::exp(-static_cast<double>(f) / (500.0 + 180.0 * kind));
  const double tone = std::sin((0.015 + 0.007 * kind) * detune * static_cast<double>(f));
  return (channel == 0 ? 1.0 : 0.8) * 14000.0 * decay * (0.6 * tone + 0.4 * noise.Noise());
}

SoundClip Stem(int stem, const std::string& path) {
  SoundClip clip = MakeEmptySound(44100, StemFrames, 16, 2);
  clip.path = path;
  Random pick{static_cast<std::uint32_t>(stem) * 7919u + 1u};
  for (std::int64_t slot = 0; slot < SlicesPerStem; ++slot) {
    const std::uint32_t chance = pick.Next() % 10;
    const int kind = static_cast<int>((stem * 3 + pick.Next() % 4) % PoolHits);  // neighbouring stems share hits
    const bool unique = chance >= 8;
    // unique / near (a last bit of dither, some 70 dB down) / the same
    const double noiseLevel = chance >= 8 ? 1500.0 : chance >= 6 ? 1.0 : 0.0;
    const double detune = unique ? 1.0 + (pick.Next() % 1000) / 4000.0 : 1.0;
    Random hitNoise{static_cast<std::uint32_t>(kind) + 17u};  // the same burst for every copy of a hit
    Random floorNoise{pick.Next()};
    const std::int64_t length = std::min<std::int64_t>(8000 + 1200 * kind, SlotFrames - HitGap);
    for (std::int64_t f = 0; f < SlotFrames; ++f)
      for (int channel = 0; channel < 2; ++channel) {
        // The hit starts after a gap, as played hits do after a cut a little early: the tail
        // of the slice before it reads only silence.
        double value = f >= HitGap && f < HitGap + length ? HitValue(kind, f - HitGap, channel, detune, hitNoise) : 0.0;
        // Dither over the whole slot; the loud noise of a unique hit only under the hit.
        if (unique ? f >= HitGap && f < HitGap + length : noiseLevel > 0) value += noiseLevel * floorNoise.Noise();
        clip.entries[clip.EntryIndex(slot * SlotFrames + f, channel)] = static_cast<std::int32_t>(value);
      }
  }
  return clip;
}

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
        Stem(stem, (folder / ("stem" + std::to_string(stem) + ".wav")).string()));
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

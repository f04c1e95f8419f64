// LoadSound of the 3- and 10-minute test sounds, WAV and Ogg Vorbis, as the
// program loads them and, beside it, on the calling thread alone.
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "sound/sound_loader.h"

namespace {

void Load(benchmark::State& state, const char* name, const LoadSplit& split) {
  const std::string path = bench::SoundPath(name);
  if (path.empty()) {
    state.SkipWithError("MORVELAN_BENCH_SOUNDS is not set (run ./bench.sh)");
    return;
  }
  std::int64_t bytes = 0;
  // One load untimed first: the first large allocation of a process costs more.
  benchmark::DoNotOptimize(LoadSound(path, split).clip.has_value());
  for (auto _ : state) {
    SoundLoadResult result = LoadSound(path, split);
    if (!result.clip) {
      state.SkipWithError("the sound did not load");
      return;
    }
    bytes = result.clip->entryCount;
    benchmark::DoNotOptimize(result.clip->entries.data());
  }
  state.SetLabel(std::to_string(bytes / 1000000) + " MB of PCM");
}

void LoadOnce(benchmark::State& state, const char* name) { Load(state, name, LoadSplit{}); }

void LoadOneThread(benchmark::State& state, const char* name) {
  LoadSplit split;
  split.allowed = false;
  Load(state, name, split);
}

// In two parts, as a 2-core machine splits a stream (here with more cores to run on).
void LoadTwoParts(benchmark::State& state, const char* name) {
  LoadSplit split;
  split.parts = 2;
  Load(state, name, split);
}

}  // namespace

// Side by side per sound, so that the machine's load at the time weighs on each alike.
BENCHMARK_CAPTURE(LoadOnce, wav_3min, "song3.wav")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadOneThread, wav_3min, "song3.wav")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadOnce, wav_10min, "song10.wav")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LoadOneThread, wav_10min, "song10.wav")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LoadOnce, ogg_3min, "song3.ogg")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadTwoParts, ogg_3min, "song3.ogg")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadOneThread, ogg_3min, "song3.ogg")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadOnce, ogg_10min, "song10.ogg")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LoadTwoParts, ogg_10min, "song10.ogg")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LoadOneThread, ogg_10min, "song10.ogg")->Unit(benchmark::kMillisecond)->Iterations(3);

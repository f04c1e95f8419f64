// LoadSound of the 3- and 10-minute test sounds, WAV and Ogg Vorbis.
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "sound/sound_loader.h"

namespace {

void LoadOnce(benchmark::State& state, const char* name) {
  const std::string path = bench::SoundPath(name);
  if (path.empty()) {
    state.SkipWithError("MORVELAN_BENCH_SOUNDS is not set (run ./bench.sh)");
    return;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    SoundLoadResult result = LoadSound(path);
    if (!result.clip) {
      state.SkipWithError("the sound did not load");
      return;
    }
    bytes = result.clip->entryCount;
    benchmark::DoNotOptimize(result.clip->entries.data());
  }
  state.SetLabel(std::to_string(bytes / 1000000) + " MB of PCM");
}

}  // namespace

BENCHMARK_CAPTURE(LoadOnce, wav_3min, "song3.wav")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadOnce, wav_10min, "song10.wav")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LoadOnce, ogg_3min, "song3.ogg")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadOnce, ogg_10min, "song10.ogg")->Unit(benchmark::kMillisecond)->Iterations(3);

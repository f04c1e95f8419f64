// One frame of the worst page: every tick of the page marked, grid 192, a
// stereo waveform behind it and every text on screen.
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "bench_glyphs.h"
#include "program/frame_loop.h"
#include "screen/screen_layout.h"
#include "sound/peak_summary.h"

namespace {

// The worst page: the second page of a loud song, every tick marked, grid 192.
void SetUpWorstPage(bench::NullSession& session, std::shared_ptr<const SoundClip> sound) {
  SliceEditor& editor = session.editor;
  editor.sound = std::move(sound);
  editor.savedDataExists = true;
  editor.playing = true;
  editor.ffNumbering = true;
  editor.grid = 192;
  editor.cursor = 6144 + 3000;  // the second page, mid-way
  RunFrame(editor, *session.platform);
  editor.layout.markers.fill(0);
  for (int tick = 6144; tick < 2 * 6144; ++tick) editor.layout.markers[tick] = 1;
}

void WorstPageFrame(benchmark::State& state) {
  const auto sound = bench::SyntheticSong(180);
  auto glyphs = bench::ScreenGlyphs();
  PlatformPorts ports;
  ports.glyphs = glyphs.get();
  bench::NullSession session(ports);
  SetUpWorstPage(session, sound);
  SliceEditor& editor = session.editor;
  ScreenRenderer& renderer = session.platform->renderer;
  for (auto _ : state) {
    renderer.BeginFrame();
    DrawScreen(editor, renderer, session.platform->editorServices.keyboard.FrameCounter());
    benchmark::DoNotOptimize(renderer.Frame().pixels.data());
  }
  state.SetLabel(bench::GlyphSourceName());
}

}  // namespace

// The same page with the waveform in the columns (key 9), as the frame loop
// draws it: the bars kept from frame to frame. With `changing`, the BPM moves
// every frame (a held key), so the bars of the page are worked out each time.
void ColumnWorstPageFrame(benchmark::State& state, bool changing) {
  const auto sound = bench::SyntheticSong(180);
  auto glyphs = bench::ScreenGlyphs();
  PlatformPorts ports;
  ports.glyphs = glyphs.get();
  bench::NullSession session(ports);
  SetUpWorstPage(session, sound);
  SliceEditor& editor = session.editor;
  editor.columnWaveform = true;
  // The lowest BPM at which the song still fills the second page: the most frames per bar.
  editor.layout.bpmWhole = 86;
  editor.peaks->Wait();
  ScreenRenderer& renderer = session.platform->renderer;
  ColumnWaveCache& cache = session.platform->columnWaveCache;
  int step = 0;
  for (auto _ : state) {
    if (changing) editor.layout.bpmHundredths = ++step % 100;
    renderer.BeginFrame();
    DrawScreen(editor, renderer, session.platform->editorServices.keyboard.FrameCounter(), &cache);
    benchmark::DoNotOptimize(renderer.Frame().pixels.data());
  }
  state.SetLabel(bench::GlyphSourceName());
}

// Making the summary of the 3-minute song once, as a loaded sound gets it in the background.
void PeakSummaryOfSong(benchmark::State& state) {
  const auto sound = bench::SyntheticSong(180);
  for (auto _ : state) benchmark::DoNotOptimize(PeakSummary::Of(*sound));
}

BENCHMARK_CAPTURE(ColumnWorstPageFrame, still, false)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(ColumnWorstPageFrame, bpm_changing, true)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PeakSummaryOfSong)->Unit(benchmark::kMillisecond);
BENCHMARK(WorstPageFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

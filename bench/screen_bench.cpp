// One frame of the worst page: every tick of the page marked, grid 192, a
// stereo waveform behind it and every text on screen.
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "bench_glyphs.h"
#include "program/frame_loop.h"
#include "screen/screen_layout.h"

namespace {

void WorstPageFrame(benchmark::State& state) {
  const auto sound = bench::SyntheticSong(180);
  auto glyphs = bench::ScreenGlyphs();
  PlatformPorts ports;
  ports.glyphs = glyphs.get();
  bench::NullSession session(ports);
  SliceEditor& editor = session.editor;
  editor.sound = sound;
  editor.savedDataExists = true;
  editor.playing = true;
  editor.ffNumbering = true;
  editor.grid = 192;
  editor.cursor = 6144 + 3000;  // the second page, mid-way
  RunFrame(editor, *session.platform);
  editor.layout.markers.fill(0);
  for (int tick = 6144; tick < 2 * 6144; ++tick) editor.layout.markers[tick] = 1;
  ScreenRenderer& renderer = session.platform->renderer;
  for (auto _ : state) {
    renderer.BeginFrame();
    DrawScreen(editor, renderer, session.platform->editorServices.keyboard.FrameCounter());
    benchmark::DoNotOptimize(renderer.Frame().pixels.data());
  }
  state.SetLabel(bench::GlyphSourceName());
}

}  // namespace

BENCHMARK(WorstPageFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

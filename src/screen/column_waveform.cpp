/*
 * Turns the peak summary into one horizontal bar per tick of the page. DrawColumnWaveform gets the
 * half-widths from the cache, or computes them into a local array, and both ways end in
 * ComputePageBars. A half-width of -1 means that no bar is drawn.
 */
#include "screen/column_waveform.h"

#include <algorithm>

#include "screen/editing_area.h"
#include "slicing/tick_mapping.h"

namespace {

constexpr int MaxHalfWidth = 15;  // a full-scale bar fills the column between its lines
constexpr int ColumnCentre = 16;

// Scales 0..32768 to 0..15, rounding to nearest: 16384 gives 8, and 32768 gives 15.5, cut to 15. A
// very quiet peak of 1 gives 0, which still draws one pixel, unlike silence.
std::int8_t HalfWidth(int peak) {
  if (peak <= 0) return -1;
  return static_cast<std::int8_t>(std::min(MaxHalfWidth, (peak * MaxHalfWidth + 16384) / 32768));
}

}  // namespace

void ComputePageBars(const SliceEditor& editor, std::int64_t pageStart, const PeakSummary& summary,
                     ColumnWaveCache::PageBars& bars) {
  bars.fill(-1);
  if (!editor.sound || editor.Bpm100() <= 0) return;
  const SoundClip& sound = *editor.sound;
  const TickGrid grid = editor.SoundTickGrid();
  // A tick's frames run from its own mapped frame to the next tick's, as the slicer cuts them.
  std::array<std::int64_t, PageTicks + 1> bounds;
  // One bound more than there are ticks, because the last tick needs an end as well.
  for (int t = 0; t <= PageTicks; ++t) bounds[static_cast<std::size_t>(t)] = TickToSample(grid, pageStart + t);
  std::array<int, PageTicks> peaks;
  summary.PeaksOfSpans(sound, bounds.data(), PageTicks, peaks.data());
  for (int t = 0; t < PageTicks; ++t) bars[static_cast<std::size_t>(t)] = HalfWidth(peaks[static_cast<std::size_t>(t)]);
}

const ColumnWaveCache::PageBars& ColumnWaveCache::BarsFor(const SliceEditor& editor, std::int64_t pageStart,
                                                          const PeakSummary& summary) {
  const Key key{pageStart, editor.SoundTickGrid(), &summary, editor.sound.get()};
  // An empty key differs from any key, so the first call computes. The returned reference shows
  // the new bars after a later recomputation.
  if (key_ != key) {
    ComputePageBars(editor, pageStart, summary, bars_);
    key_ = key;
    ++computations_;
  }
  return bars_;
}

void DrawColumnWaveform(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart,
                        ColumnWaveCache* cache) {
  // The summary may still belong to a previous sound, so its sound is compared before it is used.
  const PeakSummary* summary = editor.peaks && editor.peaks->Sound() == editor.sound.get() ? editor.peaks->Ready() : nullptr;
  if (!summary) return;
  ColumnWaveCache::PageBars fresh;
  const ColumnWaveCache::PageBars* bars = &fresh;
  if (cache)
    bars = &cache->BarsFor(editor, pageStart, *summary);
  else
    ComputePageBars(editor, pageStart, *summary, fresh);
  for (int t = 0; t < PageTicks; ++t) {
    const int half = (*bars)[static_cast<std::size_t>(t)];
    if (half < 0) continue;
    // Half-width 15 covers pixels 1 to 31 of the column, and pixel 0 stays free for the line.
    renderer.DrawRect(area::WaveColour, area::ColumnX(t) + ColumnCentre - half, area::TickRow(t), 2 * half + 1, 1);
  }
}

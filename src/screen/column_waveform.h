#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "editor/slice_editor.h"
#include "screen/screen_renderer.h"
#include "slicing/ticks.h"

// The waveform inside the columns (key 9): each row of the page is one tick,
// its sound's loudest sample drawn as a bar centred in the 32-pixel column,
// so the bars line up with the markers and grid lines of the same ticks.
//
// The bars of a page depend on the page, the BPM, the shift and the summary
// only; the cache keeps them until one of these changes.
class ColumnWaveCache {
 public:
  // Half-widths (0..15, -1 for no bar) of the page's rows, tick by tick.
  using PageBars = std::array<std::int8_t, PageTicks>;

  const PageBars& BarsFor(const SliceEditor& editor, std::int64_t pageStart, const PeakSummary& summary);
  // How many times the bars were worked out (for tests of the cache).
  int Computations() const { return computations_; }

 private:
  struct Key {
    std::int64_t pageStart;
    TickGrid grid;
    const PeakSummary* summary;
    const SoundClip* sound;
    bool operator==(const Key& other) const {
      return pageStart == other.pageStart && grid.bpm100 == other.grid.bpm100 && grid.shift == other.grid.shift &&
             grid.sampleRate == other.grid.sampleRate && summary == other.summary && sound == other.sound;
    }
  };
  std::optional<Key> key_;
  PageBars bars_{};
  int computations_ = 0;
};

// Works out the bars of one page from the summary (what the cache keeps).
void ComputePageBars(const SliceEditor& editor, std::int64_t pageStart, const PeakSummary& summary,
                     ColumnWaveCache::PageBars& bars);

// Draws the page's bars; without a cache they are worked out for this frame
// alone. Draws nothing until the summary is ready.
void DrawColumnWaveform(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart,
                        ColumnWaveCache* cache);

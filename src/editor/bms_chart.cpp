#include "editor/bms_chart.h"

ChartContent ContentOf(const BmsChart& chart) {
  ChartContent content;
  content.title = chart.title;
  content.bpm100 = chart.bpm100;
  content.base = chart.base62 ? 62 : 36;
  for (const BmsSlice& slice : chart.slices) {
    if (slice.tick < 0) continue;
    content.sounds.push_back({slice.wavNumber, slice.fileName});
    content.bgmNotes.push_back({slice.tick, slice.wavNumber});
  }
  return content;
}

std::string BmsChartText(const BmsChart& chart) { return WriteBmsText(ContentOf(chart)); }

#include "editor/proposals.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "onsets/onset_picking.h"
#include "slicing/tick_mapping.h"

ProposedTicks MergeTicks(std::vector<std::int32_t> ticks, std::int32_t end) {
  std::erase_if(ticks, [end](std::int32_t t) { return t <= 0 || t >= end || t > MarkerEnd; });
  std::sort(ticks.begin(), ticks.end());
  // Counted after the range filter, so only repeats count as merged: 96, 48, 96 gives 48, 96 and
  // merged 1.
  const std::size_t all = ticks.size();
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
  const auto merged = static_cast<std::int32_t>(all - ticks.size());
  return {std::move(ticks), merged};
}

ProposedTicks SnapOnsets(const std::vector<std::int64_t>& frames, const TickGrid& tickGrid, std::int32_t grid,
                         std::int32_t end) {
  const std::int64_t step = grid > 0 ? std::max<std::int64_t>(1, TicksPerMeasure / grid) : 1;
  std::vector<std::int32_t> ticks;
  ticks.reserve(frames.size());
  const double rate = tickGrid.sampleRate;
  // A hit in the sound's first 30 ms is the one marker 0 already cuts at.
  const double startFrames = 0.030 * rate;
  const double stepFrames = static_cast<double>(step) * 125 * rate / std::max(1, tickGrid.bpm100);
  for (std::int64_t frame : frames) {
    if (static_cast<double>(frame) < startFrames || tickGrid.bpm100 <= 0) continue;
    // How far after the onset a line's cut may still fall: on a coarse grid up
    // to half a line (the nearest line, as the note is heard); on a fine one
    // only the onset's own lead and jitter, so the line that cuts just before
    // the attack wins over the one that cuts into it.
    const double slack = std::max(std::min(stepFrames - 0.010 * rate, stepFrames / 2), std::min(0.003 * rate, stepFrames / 2));
    const double latest = static_cast<double>(frame) + slack;
    std::int64_t line = static_cast<std::int64_t>(std::floor(TickAtFrame(tickGrid, latest) / static_cast<double>(step))) * step;
    // TickToSample truncates: settle on the exact cuts.
    for (int k = 0; k < 4 && line > 0 && TickToSample(tickGrid, line) > latest; ++k) line -= step;
    for (int k = 0; k < 4 && TickToSample(tickGrid, line + step) <= latest; ++k) line += step;
    if (line > 0 && line <= MarkerEnd) ticks.push_back(static_cast<std::int32_t>(line));
  }
  return MergeTicks(std::move(ticks), end);
}

std::vector<std::int32_t> LateMarkers(const MarkerArray& markers, const std::vector<std::int64_t>& onsetFrames,
                                      const TickGrid& tickGrid) {
  std::vector<std::int32_t> late;
  if (onsetFrames.empty() || tickGrid.sampleRate <= 0 || tickGrid.bpm100 <= 0) return late;
  const double rate = tickGrid.sampleRate;
  const double lead = OnsetLeadSeconds * rate;
  auto next = onsetFrames.begin();  // the first onset whose attack is after the cut
  for (std::int32_t tick = 1; tick < MarkerCount; ++tick) {
    if (markers[static_cast<std::size_t>(tick)] == 0) continue;
    const double cut = TickToSample(tickGrid, tick);
    while (next != onsetFrames.end() && static_cast<double>(*next) + lead <= cut) ++next;
    if (next == onsetFrames.begin()) continue;
    const double attack = static_cast<double>(*std::prev(next)) + lead;
    const double behind = cut - attack;
    // An attack just after the cut is the one this marker is for.
    const bool nearerAfter = next != onsetFrames.end() && static_cast<double>(*next) + lead - cut < behind;
    if (behind > LateMarkerSeconds * rate && behind <= BelongsSeconds * rate && !nearerAfter) late.push_back(tick);
  }
  return late;
}

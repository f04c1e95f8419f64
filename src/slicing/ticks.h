#pragma once
#include <array>
#include <cstdint>

// Musical positions are ticks: 1/192 of a 4/4 measure, 48 per beat.
inline constexpr int TicksPerMeasure = 192;
// The marker array covers 256 measures and the end position after them.
inline constexpr int MarkerEnd = 256 * TicksPerMeasure;  // 49152, the last index
inline constexpr int MarkerCount = MarkerEnd + 1;
// One page of the screen: 32 measures (6144 ticks).
inline constexpr int PageTicks = 32 * TicksPerMeasure;

// One byte per tick position 0..49152: 1 = a slice starts here.
using MarkerArray = std::array<std::uint8_t, MarkerCount>;

// A tick that has a place in the marker array.
inline bool InMarkerRange(std::int64_t tick) { return tick >= 0 && tick <= MarkerEnd; }
inline bool MarkerAt(const MarkerArray& markers, std::int64_t tick) {
  return InMarkerRange(tick) && markers[static_cast<std::size_t>(tick)] != 0;
}

// What maps ticks to the frames of one sound.
struct TickGrid {
  std::int32_t bpm100 = 12000;  // BPM × 100
  std::int32_t shift = 0;       // quarter ticks added to every tick
  std::int32_t sampleRate = 0;  // the sound's frames per second; 0 without a sound
};

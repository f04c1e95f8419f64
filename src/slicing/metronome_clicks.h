#pragma once
#include <cstdint>
#include <vector>

#include "slicing/ticks.h"

// The metronome of the playback from the cursor (key K): a click on every
// beat (48 ticks from tick 0) at the frame the slicer maps the beat's tick to,
// so a click that falls on a hit says the grid and the shift are right. The
// first beat of each measure carries the accent: higher and louder.
struct BeatClick {
  std::int64_t frame;  // of the sound
  bool accent;
};

inline constexpr int TicksPerBeat = 48;

// The beats of ticks 0 and up whose frames lie in [firstFrame, endFrame), in
// order; from frame 0, a beat that the shift puts before it clicks at frame 0.
std::vector<BeatClick> BeatClicks(const TickGrid& grid, std::int64_t firstFrame, std::int64_t endFrame);

// Sample n (from 0) of a click at `sampleRate`: a decaying cosine burst of
// ClickMs, at full strength on its first sample; 0 after its end.
int ClickSample(bool accent, std::int64_t n, int sampleRate);
inline constexpr int ClickMs = 30;

// Adds the clicks into interleaved 16-bit little-endian PCM whose first frame
// is sound frame `firstFrame`, on every channel, clamped to 16 bits.
void MixClicks(std::vector<std::uint8_t>& pcm, int channels, int sampleRate, std::int64_t firstFrame,
               const std::vector<BeatClick>& clicks);

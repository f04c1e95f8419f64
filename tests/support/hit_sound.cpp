/*
 * Mixes the noise floor and the hits as one mono signal in doubles, then scales it to 16 bits and
 * copies it to each channel. The fixed seed makes repeated calls with the same arguments give the
 * same clip.
 */
#include "support/hit_sound.h"

#include <algorithm>
#include <cmath>
#include <random>

SoundClip HitSound(std::int32_t rate, std::int32_t channels, std::int64_t frames,
                   const std::vector<std::int64_t>& hits, double hitLevel) {
  SoundClip clip = MakeEmptySound(rate, frames, 16, channels);
  std::mt19937 noise(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> mono(static_cast<std::size_t>(frames));
  for (double& value : mono) value = 0.002 * uniform(noise);
  const double decay = 1.0 / (0.04 * rate);  // about 40 ms to fall to 1/e
  // A burst stops after a quarter second or at the clip's end; overlapping bursts add up.
  for (std::int64_t hit : hits)
    for (std::int64_t f = hit; f < frames && f < hit + rate / 4; ++f)
      mono[static_cast<std::size_t>(f)] += hitLevel * std::exp(-static_cast<double>(f - hit) * decay) * uniform(noise);
  for (std::int64_t f = 0; f < frames; ++f) {
    // Added bursts can pass 1.0, so clamping comes before scaling.
    const auto value = static_cast<std::int32_t>(std::lround(std::clamp(mono[f], -1.0, 1.0) * 32767));
    for (int c = 0; c < channels; ++c) clip.entries[static_cast<std::size_t>(clip.EntryIndex(f, c))] = value;
  }
  return clip;
}

#include "hit_stems.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr std::int64_t StemFrames = 180 * 44100;
constexpr int PoolHits = 12;
constexpr std::int64_t HitGap = 2000;  // frames of silence before each hit, more than the 40 ms tail

struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  double Noise() { return static_cast<double>(Next() % 65536) / 32768.0 - 1.0; }
};

// Hit `kind` of the pool: a noise burst and a tone, decaying; `detune` bends its pitch.
double HitValue(int kind, std::int64_t f, int channel, double detune, Random& noise) {
  const double decay = std::exp(-static_cast<double>(f) / (500.0 + 180.0 * kind));
  const double tone = std::sin((0.015 + 0.007 * kind) * detune * static_cast<double>(f));
  return (channel == 0 ? 1.0 : 0.8) * 14000.0 * decay * (0.6 * tone + 0.4 * noise.Noise());
}

}  // namespace

SoundClip HitStem(int stem, const std::string& path) {
  SoundClip clip = MakeEmptySound(44100, StemFrames, 16, 2);
  clip.path = path;
  Random pick{static_cast<std::uint32_t>(stem) * 7919u + 1u};
  for (std::int64_t slot = 0; slot < SlicesPerStem; ++slot) {
    const std::uint32_t chance = pick.Next() % 10;
    const int kind = static_cast<int>((stem * 3 + pick.Next() % 4) % PoolHits);  // neighbouring stems share hits
    const bool unique = chance >= 8;
    // unique / near (a last bit of dither, some 70 dB down) / the same
    const double noiseLevel = chance >= 8 ? 1500.0 : chance >= 6 ? 1.0 : 0.0;
    const double detune = unique ? 1.0 + (pick.Next() % 1000) / 4000.0 : 1.0;
    Random hitNoise{static_cast<std::uint32_t>(kind) + 17u};  // the same burst for every copy of a hit
    Random floorNoise{pick.Next()};
    const std::int64_t length = std::min<std::int64_t>(8000 + 1200 * kind, SlotFrames - HitGap);
    for (std::int64_t f = 0; f < SlotFrames; ++f)
      for (int channel = 0; channel < 2; ++channel) {
        // The hit starts after a gap, as played hits do after a cut a little early: the tail
        // of the slice before it reads only silence.
        double value = f >= HitGap && f < HitGap + length ? HitValue(kind, f - HitGap, channel, detune, hitNoise) : 0.0;
        // Dither over the whole slot; the loud noise of a unique hit only under the hit.
        if (unique ? f >= HitGap && f < HitGap + length : noiseLevel > 0) value += noiseLevel * floorNoise.Noise();
        clip.entries[clip.EntryIndex(slot * SlotFrames + f, channel)] = static_cast<std::int32_t>(value);
      }
  }
  return clip;
}

}  // namespace bench

#pragma once
// The stems of the sharing benchmarks: eight 3-minute stems (44.1 kHz 16-bit
// stereo) of 256 equally long slots, one drum-like hit in each, drawn from a
// pool the stems partly share: many slots hold the same hit, some a near copy
// (under dither some 70 dB down), some a unique one (detuned, under loud noise).
#include <cstdint>
#include <string>

#include "sound/sound_clip.h"

namespace bench {

constexpr int Stems = 8;
constexpr int SlicesPerStem = 256;
constexpr std::int64_t SlotFrames = 29400;  // 64 ticks at 120 BPM and 44.1 kHz: every slice equally long

// Stem `stem` (0 .. Stems - 1), named `path`; slot k starts at k × SlotFrames.
SoundClip HitStem(int stem, const std::string& path);

}  // namespace bench

#pragma once
// Sounds with hits at known frames, for the onset tests: each hit a burst of
// noise with a fast decay over a quiet noise floor.
#include <cstdint>
#include <vector>

#include "sound/sound_clip.h"

// 16-bit, value form; `frames` long; a hit starts at each of `hits`.
SoundClip HitSound(std::int32_t rate, std::int32_t channels, std::int64_t frames,
                   const std::vector<std::int64_t>& hits, double hitLevel = 0.5);

#pragma once
#include <cstdint>
#include <span>

#include "sound/byte_reader.h"
#include "sound/sound_loader.h"

// True when the bytes start like a FLAC stream ("fLaC").
bool LooksLikeFlac(std::span<const std::uint8_t> head);

// Decodes a FLAC stream (libFLAC) from byte `start` of `file` into a 16-bit
// record in value form, path left empty. Samples wider than 16 bits keep
// their top 16, narrower ones are widened, as WAV's are. A stream with a
// damaged frame is refused rather than loaded with a gap that would move
// every later slice.
SoundLoadResult ReadFlac(ByteReader& file, std::uint64_t start = 0);

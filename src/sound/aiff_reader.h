#pragma once
#include <cstdint>
#include <span>

#include "sound/byte_reader.h"
#include "sound/sound_loader.h"

// True when the bytes start like an AIFF or AIFF-C file ("FORM" … "AIFF" / "AIFC").
bool LooksLikeAiff(std::span<const std::uint8_t> head);

// Decodes an AIFF or AIFF-C file (big- or little-endian integer PCM of 1 to 32
// bits, 32- or 64-bit float) into a 16-bit record in value form, path left
// empty. Samples keep their top 16 bits, as WAV's do.
SoundLoadResult ReadAiff(ByteReader& file);

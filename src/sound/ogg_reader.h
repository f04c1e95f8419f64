#pragma once
#include <cstdint>
#include <cstdio>
#include <span>

#include "sound/load_split.h"
#include "sound/sound_loader.h"

// True when the bytes start like an Ogg stream.
bool LooksLikeOgg(std::span<const std::uint8_t> head);

// Decodes an Ogg Vorbis stream from the start of `file` into a 16-bit record
// in value form (path left empty), followed by 8192 zero bytes. Always closes
// `file`. A long stream may be split over several threads; the record is the same.
SoundLoadResult ReadOgg(std::FILE* file, const LoadSplit& split = {});

#pragma once
#include <cstdint>
#include <span>

#include "sound/byte_reader.h"
#include "sound/load_split.h"
#include "sound/sound_loader.h"

// True when the bytes start like a RIFF WAVE file.
bool LooksLikeWav(std::span<const std::uint8_t> head);

// Decodes a WAV file into a 16-bit record in value form (path left empty).
// The chunks are walked; sizes never exceed the bytes there. A long file may
// be split over two threads; the record is the same.
SoundLoadResult ReadWav(ByteReader& file, const LoadSplit& split = {});
SoundLoadResult ReadWav(std::span<const std::uint8_t> file, const LoadSplit& split = {});

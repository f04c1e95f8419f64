#pragma once
#include <cstdint>
#include <span>

#include "sound/byte_reader.h"
#include "sound/sound_loader.h"

// True when the bytes start with an ID3v2 tag or an MPEG audio frame header.
bool LooksLikeMp3(std::span<const std::uint8_t> head);

// The size of the ID3v2 tag the bytes start with (header and footer
// included), or 0 when they start with none; needs the first 10 bytes.
std::uint64_t Id3TagSize(std::span<const std::uint8_t> head);

// Decodes an MPEG audio stream (libmpg123, gapless: the encoder's delay and
// padding that a LAME / Info tag announces are left out) into a 16-bit record
// in value form, path left empty. Reading stops where the stream's rate or
// channel count would change.
SoundLoadResult ReadMp3(ByteReader& file);

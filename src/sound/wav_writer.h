#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_file.h"
#include "sound/sound_clip.h"

// The bytes of the record as a PCM WAV file with the 44-byte header: data
// length WavDataLength, the data bytes taken from the record's byte form. The
// record itself is not touched.
std::vector<std::uint8_t> WavFileBytes(const SoundClip& record);

// 4 × ((entryCount − 1) ÷ 4), 0 for an empty record; for three channels and
// more then cut to whole frames of `format` (one and two 16-bit channels
// always end on a frame there), so no frame is split.
std::int32_t WavDataLength(const SoundClip& format, std::int32_t entryCount);

// The 44-byte header of a PCM WAV file of `format`'s rate, bits and channels
// holding `dataLength` data bytes, appended to `bytes`.
void AppendWavHeader(std::vector<std::uint8_t>& bytes, const SoundClip& format, std::int32_t dataLength);

// The little-endian bytes of `count` value-form 16-bit entries (`count` even),
// each sample clamped to 16 bits; the odd entries are not read.
void PutSixteenBitDataBytes(const std::int32_t* entries, std::size_t count, std::uint8_t* out);

// The first `count` bytes of the record's byte form, made without converting
// the record; an unpaired last 16-bit entry gives its low byte, as the byte
// form leaves it.
void PutDataBytes(const SoundClip& record, std::size_t count, std::uint8_t* out);

// Writes the record as a PCM WAV file with the 44-byte header.
FileResult WriteWav(const SoundClip& record, const std::string& fileName);

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sound/sound_clip.h"

// The bytes of the record as a PCM WAV file with the 44-byte header: data
// length 4 × ((entryCount − 1) ÷ 4), the data bytes taken from the record's
// byte form. The record itself is not touched.
std::vector<std::uint8_t> WavFileBytes(const SoundClip& record);

// Writes the record as a PCM WAV file with the 44-byte header. False when the
// file could not be created or written completely.
bool WriteWav(const SoundClip& record, const std::string& fileName);

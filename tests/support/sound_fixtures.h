#pragma once
// Sound files built in code for loader tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A RIFF chunk: four-character id and body; the pad byte of an odd body is added when assembled.
struct RiffChunk {
  std::string id;
  std::vector<std::uint8_t> body;
};

// "RIFF" size "WAVE" and the chunks in order.
std::vector<std::uint8_t> RiffWave(const std::vector<RiffChunk>& chunks);

// A format chunk body: tag, channels, rate, bits (block alignment and byte rate derived).
std::vector<std::uint8_t> FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// A 40-byte WAVE_FORMAT_EXTENSIBLE body with the given subformat tag (1 PCM, 3 float).
std::vector<std::uint8_t> ExtensibleFormatBody(std::uint16_t subformat, std::uint16_t channels, std::uint32_t rate,
                                               std::uint16_t bits, std::uint16_t validBits);

// The canonical 44-byte-header file for 16-bit (or 8-bit) PCM data.
std::vector<std::uint8_t> CanonicalWav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                       const std::vector<std::uint8_t>& data);

// Little-endian bytes of 16-bit samples.
std::vector<std::uint8_t> Pcm16Bytes(const std::vector<std::int16_t>& samples);

// Encodes `frames` frames of a quiet sine with libvorbisenc; true when written.
bool WriteOggVorbis(const std::filesystem::path& file, int channels, long rate, long frames);

// Lowers the granule position of the file's last Ogg page by `frames` (CRC
// recomputed), so the stream announces fewer frames than it decodes to.
bool UnderstateOggLength(const std::filesystem::path& file, long frames);

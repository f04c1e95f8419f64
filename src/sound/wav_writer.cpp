#include "sound/wav_writer.h"

#include <algorithm>

#include "base/byte_file.h"

namespace {

constexpr std::size_t kHeaderSize = 44;

void AppendText(std::vector<std::uint8_t>& bytes, const char* text) {
  for (; *text != '\0'; ++text) bytes.push_back(static_cast<std::uint8_t>(*text));
}

void AppendLittleEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The three 2-byte fields carry only their low byte; the high byte is always 0.
void AppendLowByteAndZero(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(0);
}

// The first `dataLength` bytes of the record's byte form, computed without
// converting the record. `dataLength` is a multiple of 4, so 16-bit samples
// are never split.
// Sized once and filled through a pointer, so the loops vectorise.
void AppendDataBytes(std::vector<std::uint8_t>& bytes, const SoundClip& record, std::int32_t dataLength) {
  const std::size_t start = bytes.size();
  bytes.resize(start + static_cast<std::size_t>(dataLength));
  PutDataBytes(record, static_cast<std::size_t>(dataLength), bytes.data() + start);
}

}  // namespace

std::int32_t WavDataLength(const SoundClip& format, std::int32_t entryCount) {
  if (entryCount <= 0) return 0;
  const std::int32_t length = 4 * ((entryCount - 1) / 4);
  const std::int32_t blockAlign = format.channels * format.bitsPerSample / 8;
  if (format.channels <= 2 || blockAlign <= 0) return length;
  return length / blockAlign * blockAlign;
}

void PutSixteenBitDataBytes(const std::int32_t* entries, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    // min and max rather than a clamp: no branch on the sample value
    const auto value = static_cast<std::uint32_t>(std::min(std::max(entries[i], -32768), 32767));
    out[i] = static_cast<std::uint8_t>(value);
    out[i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
}

void PutDataBytes(const SoundClip& record, std::size_t count, std::uint8_t* out) {
  const std::int32_t* entries = record.entries.data();
  if (record.bitsPerSample == 8) {
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(entries[i]);
    return;
  }
  PutSixteenBitDataBytes(entries, count, out);
  if (count % 2 != 0) out[count - 1] = static_cast<std::uint8_t>(entries[count - 1]);
}

void AppendWavHeader(std::vector<std::uint8_t>& bytes, const SoundClip& record, std::int32_t dataLength) {
  // 32-bit wrap-around, as the fields hold it.
  const std::uint32_t byteRate = static_cast<std::uint32_t>(record.channels) *
                                 static_cast<std::uint32_t>(record.bitsPerSample) *
                                 static_cast<std::uint32_t>(record.sampleRate) / 8;
  const std::int32_t blockAlign = record.channels * record.bitsPerSample / 8;

  AppendText(bytes, "RIFF");
  AppendLittleEndian32(bytes, static_cast<std::uint32_t>(dataLength) + 36);
  AppendText(bytes, "WAVEfmt ");
  AppendLittleEndian32(bytes, 16);
  AppendLowByteAndZero(bytes, 1);
  AppendLowByteAndZero(bytes, record.channels);
  AppendLittleEndian32(bytes, static_cast<std::uint32_t>(record.sampleRate));
  AppendLittleEndian32(bytes, byteRate);
  AppendLowByteAndZero(bytes, blockAlign);
  AppendLowByteAndZero(bytes, record.bitsPerSample);
  AppendText(bytes, "data");
  AppendLittleEndian32(bytes, static_cast<std::uint32_t>(dataLength));
}

std::vector<std::uint8_t> WavFileBytes(const SoundClip& record) {
  const std::int32_t dataLength = WavDataLength(record, record.entryCount);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kHeaderSize + static_cast<std::size_t>(dataLength));
  AppendWavHeader(bytes, record, dataLength);
  AppendDataBytes(bytes, record, dataLength);
  return bytes;
}

FileResult WriteWav(const SoundClip& record, const std::string& fileName) {
  return WriteWholeFile(fileName, WavFileBytes(record));
}

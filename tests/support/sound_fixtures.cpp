/*
 * Makes sound files for tests. WAV files are built in memory: a format body and the data become
 * chunks, and RiffWave wraps them with their sizes. Ogg Vorbis files are encoded to disk with
 * libvorbis, and UnderstateOggLength can then rewrite the last page of such a file so that it
 * claims fewer frames than it holds.
 */
#include "sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutText(std::vector<std::uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

std::vector<std::uint8_t> RiffWave(const std::vector<RiffChunk>& chunks) {
  // The body is built first because the RIFF size stands before it; that size counts "WAVE" and
  // the chunks, not the 8 bytes ahead of them.
  std::vector<std::uint8_t> body;
  PutText(body, "WAVE");
  for (const RiffChunk& chunk : chunks) {
    PutText(body, chunk.id);
    Put32(body, static_cast<std::uint32_t>(chunk.body.size()));
    body.insert(body.end(), chunk.body.begin(), chunk.body.end());
    // Chunks start on even offsets. The pad byte is left out of the chunk's own size but counted
    // in the RIFF size: a 3-byte body records 3 and takes up 4.
    if (chunk.body.size() % 2 != 0) body.push_back(0);
  }
  std::vector<std::uint8_t> file;
  PutText(file, "RIFF");
  Put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<std::uint8_t> FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  std::vector<std::uint8_t> body;
  // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz a byte rate of 176400.
  const std::uint32_t blockAlign = channels * bits / 8;
  Put16(body, tag);
  Put16(body, channels);
  Put32(body, rate);
  Put32(body, rate * blockAlign);
  Put16(body, blockAlign);
  Put16(body, bits);
  return body;
}

std::vector<std::uint8_t> ExtensibleFormatBody(std::uint16_t subformat, std::uint16_t channels, std::uint32_t rate,
                                               std::uint16_t bits, std::uint16_t validBits) {
  std::vector<std::uint8_t> body = FormatBody(0xFFFE, channels, rate, bits);
  // The 22 bytes are the valid bits (2), the mask (4) and the subformat GUID (16), which the
  // 2-byte subformat and the 14-byte tail make up together.
  Put16(body, 22);         // extension size
  Put16(body, validBits);
  Put32(body, channels == 2 ? 3 : 4);  // channel mask
  Put16(body, subformat);
  const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  body.insert(body.end(), tail, tail + 14);
  return body;
}

std::vector<std::uint8_t> CanonicalWav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                       const std::vector<std::uint8_t>& data) {
  return RiffWave({{"fmt ", FormatBody(1, channels, rate, bits)}, {"data", data}});
}

std::vector<std::uint8_t> Pcm16Bytes(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  // The cast keeps the two's complement bits, so -1 becomes FF FF.
  for (std::int16_t s : samples) Put16(bytes, static_cast<std::uint16_t>(s));
  return bytes;
}

// Encodes a 440 Hz sine at a quarter of full scale, the same in each channel. False when the file
// cannot be opened or the encoder refuses the channel count and rate.
bool WriteOggVorbis(const std::filesystem::path& file, int channels, long rate, long frames) {
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (out == nullptr) return false;

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
    vorbis_info_clear(&info);
    std::fclose(out);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The constant serial number keeps it from differing between runs.
  ogg_stream_init(&stream, 20260101);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // A Vorbis stream must begin with these three header packets in this order.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  // Flushing forces out even a part-filled page, because audio has to start on a fresh page after
  // the headers.
  while (ogg_stream_flush(&stream, &page) != 0) {
    std::fwrite(page.header, 1, page.header_len, out);
    std::fwrite(page.body, 1, page.body_len, out);
  }

  // Moves whatever the encoder has ready from blocks to packets to pages. It runs after each write
  // of samples; pageout gives a page only once enough has gathered, so the rest waits in the
  // stream for a later call.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          std::fwrite(page.header, 1, page.header_len, out);
          std::fwrite(page.body, 1, page.body_len, out);
        }
      }
    }
  };

  constexpr long kChunk = 1024;
  for (long done = 0; done < frames; done += kChunk) {
    // The last chunk may be short: 2500 frames go in as 1024, 1024 and 452.
    const long count = std::min(kChunk, frames - done);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (long i = 0; i < count; ++i) {
      // The phase comes from done + i, so the sine runs on without a jump between chunks.
      const float value = 0.25f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * (done + i) / rate));
      for (int c = 0; c < channels; ++c) buffer[c][i] = value;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    drain();
  }
  // Writing zero samples tells the encoder that the input has ended, which releases its last
  // blocks and marks the final packet.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) {
    std::fwrite(page.header, 1, page.header_len, out);
    std::fwrite(page.body, 1, page.body_len, out);
  }

  // The block and the encoder state are cleared before info, which they depend on.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return std::fclose(out) == 0;
}

namespace {

// The Ogg page checksum over [from, to): highest bit first, starting at zero and with no final
// inversion, so the common zlib CRC-32 does not match it.
std::uint32_t OggCrc(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  std::uint32_t crc = 0;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

}  // namespace

// Lowers the granule position of the last page, from which readers take the stream's length: 48000
// with frames = 1000 becomes 47000. The audio packets stay as they were. False when the file
// cannot be opened or written, or has no Ogg page.
bool UnderstateOggLength(const std::filesystem::path& file, long frames) {
  std::FILE* in = std::fopen(file.string().c_str(), "rb");
  if (in == nullptr) return false;
  std::vector<std::uint8_t> bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(in);

  std::size_t last = std::string::npos;
  // 27 bytes is the fixed part of a page header, so the fields patched below lie inside the
  // buffer. Later matches replace earlier ones, leaving the last page.
  for (std::size_t i = 0; i + 27 <= bytes.size(); ++i)
    if (bytes[i] == 'O' && bytes[i + 1] == 'g' && bytes[i + 2] == 'g' && bytes[i + 3] == 'S') last = i;
  if (last == std::string::npos) return false;

  std::int64_t granule = 0;
  // The position is 8 little-endian bytes at offset 6, so reading starts from the highest.
  for (int i = 7; i >= 0; --i) granule = granule << 8 | bytes[last + 6 + i];
  granule -= frames;
  for (int i = 0; i < 8; ++i) bytes[last + 6 + i] = static_cast<std::uint8_t>(granule >> (8 * i));
  // The checksum is defined with its own field as zero, so the field is cleared first, and the sum
  // is taken only after the position has changed.
  for (int i = 0; i < 4; ++i) bytes[last + 22 + i] = 0;
  const std::uint32_t crc = OggCrc(bytes, last, bytes.size());
  for (int i = 0; i < 4; ++i) bytes[last + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));

  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write.
  return std::fclose(out) == 0 && written;
}

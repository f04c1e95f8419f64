// Writes the seed corpora of the fuzz targets: small valid and near-valid
// inputs of each kind, made here so that no binary file is kept in the tree.
// Usage: make_seeds FOLDER  (creates FOLDER/wav, ogg, save, clipboard, frames)
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
void PutChunk(Bytes& b, const std::string& id, const Bytes& body) {
  PutText(b, id);
  Put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
}

Bytes FormatBody(int tag, int channels, int rate, int bits, int extraBytes) {
  Bytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, channels * bits / 8);
  Put16(f, bits);
  if (extraBytes >= 2) {
    Put16(f, extraBytes - 2);
    if (extraBytes == 24) {  // extensible: valid bits, channel mask, sub-format GUID
      Put16(f, bits);
      Put32(f, channels == 2 ? 3 : 4);
      Put16(f, tag == 0xFFFE ? 1 : tag);
      const std::uint8_t guid[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
      f.insert(f.end(), guid, guid + 14);
    } else {
      for (int i = 2; i < extraBytes; ++i) f.push_back(0);
    }
  }
  return f;
}

Bytes Wav(const Bytes& format, const Bytes& data, const std::vector<std::pair<std::string, Bytes>>& before = {},
          const std::vector<std::pair<std::string, Bytes>>& between = {}) {
  Bytes body;
  PutText(body, "WAVE");
  for (const auto& [id, chunk] : before) PutChunk(body, id, chunk);
  PutChunk(body, "fmt ", format);
  for (const auto& [id, chunk] : between) PutChunk(body, id, chunk);
  PutChunk(body, "data", data);
  Bytes file;
  PutText(file, "RIFF");
  Put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

Bytes Samples16(int frames, int channels) {
  Bytes d;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) Put16(d, static_cast<std::uint16_t>(std::lround(9000 * std::sin(f * 0.07 + c))));
  return d;
}

Bytes OggStream(int channels, int rate, int frames) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) return {};
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  Bytes out;
  auto flushPage = [&](ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentPacket, codebook;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebook);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) flushPage(page);
  int written = 0;
  bool ended = false;
  while (!ended) {
    const int chunk = std::min(1024, frames - written);
    if (chunk > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, chunk);
      for (int f = 0; f < chunk; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = 0.4f * std::sin((written + f) * 0.05f * (c + 1));
      vorbis_analysis_wrote(&dsp, chunk);
      written += chunk;
    } else {
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          flushPage(page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

Bytes SaveFile(int bpm, int hundredths, int tail, int shift, const std::vector<int>& markers, std::size_t length = 49160) {
  Bytes b = {static_cast<std::uint8_t>(bpm >> 8), static_cast<std::uint8_t>(bpm), static_cast<std::uint8_t>(hundredths),
             static_cast<std::uint8_t>(tail >> 8), static_cast<std::uint8_t>(tail),
             static_cast<std::uint8_t>((shift + 256) >> 8), static_cast<std::uint8_t>(shift + 256)};
  b.resize(49160, 0);
  b[7] = 1;
  for (int m : markers) b[7 + m] = 1;
  b.resize(length, 0);
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];

  const auto wav = root / "wav";
  Write(wav, "stereo16.wav", Wav(FormatBody(1, 2, 44100, 16, 0), Samples16(300, 2)));
  Write(wav, "mono8.wav", Wav(FormatBody(1, 1, 8000, 8, 0), {0x00, 0x80, 0xFF, 0x40}));
  Write(wav, "list_metadata.wav",
        Wav(FormatBody(1, 2, 22050, 16, 0), Samples16(64, 2), {}, {{"LIST", Text("INFOISFT\x09\0\0\0Metadata\0")}}));
  Write(wav, "junk_first.wav", Wav(FormatBody(1, 1, 11025, 16, 0), Samples16(80, 1), {{"JUNK", Bytes(28, 0)}}));
  Write(wav, "fmt18.wav", Wav(FormatBody(1, 1, 44100, 16, 2), Samples16(40, 1)));
  Write(wav, "ext24.wav", Wav(FormatBody(0xFFFE, 2, 48000, 24, 24), Bytes(6 * 50, 0x11)));
  Write(wav, "float32.wav", Wav(FormatBody(3, 1, 44100, 32, 0), Bytes(4 * 40, 0x3E)));
  Write(wav, "pcm32.wav", Wav(FormatBody(1, 1, 44100, 32, 0), Bytes(4 * 40, 0x20)));
  Bytes truncated = Wav(FormatBody(1, 2, 44100, 16, 0), Samples16(200, 2));
  truncated.resize(truncated.size() / 2);
  Write(wav, "truncated.wav", truncated);
  Bytes huge = Wav(FormatBody(1, 2, 44100, 16, 0), Samples16(10, 2));
  huge[40] = huge[41] = huge[42] = 0xFF;
  huge[43] = 0x7F;
  Write(wav, "huge_size.wav", huge);

  const auto ogg = root / "ogg";
  Write(ogg, "stereo.ogg", OggStream(2, 44100, 3000));
  Write(ogg, "mono.ogg", OggStream(1, 22050, 1500));
  Bytes cut = OggStream(2, 8000, 4000);
  cut.resize(cut.size() * 2 / 3);
  Write(ogg, "cut.ogg", cut);

  const auto save = root / "save";
  Write(save, "default.mvl", SaveFile(120, 0, 40, -4, {}));
  Write(save, "markers.mvl", SaveFile(174, 50, 1000, 48, {48, 96, 192, 5000, 49152}));
  Write(save, "bpm0.mvl", SaveFile(0, 0, 0, -48, {1}));
  Write(save, "bpm65535.mvl", SaveFile(65535, 99, 65535, 255, {3, 49151}));
  Write(save, "short.mvl", SaveFile(120, 0, 40, -4, {}, 100));

  const auto clipboard = root / "clipboard";
  const std::string header = "BMSE ClipBoard Object Data Format\r\n";
  // The first byte picks the sound length the import is bounded by.
  Write(clipboard, "example.txt", Text("\x02" + header + "101000000001\r\n101000000962\r\n101000001923\r\n"));
  Write(clipboard, "wrong_header.txt", Text("\x03not object data\r\n101000009601\r\n10100000100"));
  Write(clipboard, "overflow.txt", Text("\x04" + header + "101999999991\r\n101-0000001\r\n101000491522\n"));

  const auto frames = root / "frames";
  // Control byte per frame: low 2 bits = keys held, bit 2/3 = answers, top 2 bits = clock step.
  Write(frames, "paint_and_export.bin", {0x41, 20, 0x41, 33, 0x41, 20, 0x45, 26, 0x40, 0x45, 13, 0x40});
  Write(frames, "bpm_and_grid.bin", {0x81, 9, 0x81, 9, 0x81, 10, 0x42, 11, 1, 0x41, 27, 0x41, 28});
  Write(frames, "clipboard_round.bin", {0x45, 23, 0x40, 0x45, 24, 0x40, 0x45, 13, 0x45, 14});
  return 0;
}

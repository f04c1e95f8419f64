// Writes the seed corpora of the fuzz targets: small valid and near-valid
// inputs of each kind, made here so that no binary file is kept in the tree.
// Usage: make_seeds FOLDER  (creates one folder of seeds per target in FOLDER)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/encoded_fixtures.h"
#include "fixtures/file_bytes.h"
#include "fixtures/midi_fixtures.h"
#include "fixtures/ogg_fixtures.h"
#include "fixtures/save_file_fixtures.h"
#include "fixtures/wav_fixtures.h"

namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// Chunks go out in the order before, fmt, between, data, so a seed can put extra chunks ahead of
// the format or between format and samples, where a reader has to step over them.
Bytes Wav(const Bytes& format, const Bytes& data, const std::vector<RiffChunk>& before = {},
          const std::vector<RiffChunk>& between = {}) {
  std::vector<RiffChunk> chunks = before;
  chunks.push_back({"fmt ", format});
  chunks.insert(chunks.end(), between.begin(), between.end());
  chunks.push_back({"data", data});
  return RiffWave(chunks);
}

// A format body with an empty extension (cbSize 0): 18 bytes.
Bytes FormatBodyWithEmptyExtension(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  Bytes body = FormatBody(tag, channels, rate, bits);
  body.insert(body.end(), {0, 0});
  return body;
}

// Interleaved frames of a sine with amplitude 9000, well inside 16 bits. Each channel is one
// radian ahead of the one before, so swapped or mixed-up channels give different samples.
Bytes Samples16(int frames, int channels) {
  std::vector<std::int16_t> samples;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<std::int16_t>(std::lround(9000 * std::sin(f * 0.07 + c))));
  return Pcm16Bytes(samples);
}

// Each channel gets its own pitch, channel + 1 times the base frequency, at a peak of 0.4 of full
// scale.
Bytes OggStream(int channels, int rate, int frames) {
  const OggVorbisSettings settings{channels, rate, frames, 0.1f, 1};
  return EncodeOggVorbis(settings, [](long frame, int channel) {
    return 0.4f * std::sin(static_cast<float>(frame) * 0.05f * static_cast<float>(channel + 1));
  });
}

// The resize pads with zeros or cuts, whichever `length` calls for; 100 gives the short seed. The
// recovery seeds put the sound's path right behind these bytes, so the default length decides
// where that path starts.
Bytes SaveFile(int bpm, int hundredths, int tail, int shift, const std::vector<int>& markers, std::size_t length = 49160) {
  Bytes b = LayoutFileBytes(bpm, hundredths, tail, shift, markers);
  b.resize(length, 0);
  return b;
}

// Takes the length from the string, so NUL bytes inside survive. A plain literal passed here is
// cut at its first NUL, so a seed with NULs needs the `s` suffix or an explicit count.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  WriteFileBytes(folder / name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];

  const auto wav = root / "wav";
  Write(wav, "stereo16.wav", Wav(FormatBody(1, 2, 44100, 16), Samples16(300, 2)));
  Write(wav, "mono8.wav", Wav(FormatBody(1, 1, 8000, 8), {0x00, 0x80, 0xFF, 0x40}));
  // The count of 21 is needed because the text holds NULs: INFO (4), ISFT (4), the little-endian
  // size 9 (4), then "Metadata" with its NUL (9). The chunk sits between fmt and data and has an
  // odd length.
  Write(wav, "list_metadata.wav",
        Wav(FormatBody(1, 2, 22050, 16), Samples16(64, 2), {}, {{"LIST", Text(std::string("INFOISFT\x09\0\0\0Metadata\0", 21))}}));
  Write(wav, "junk_first.wav", Wav(FormatBody(1, 1, 11025, 16), Samples16(80, 1), {{"JUNK", Bytes(28, 0)}}));
  Write(wav, "fmt18.wav", Wav(FormatBodyWithEmptyExtension(1, 1, 44100, 16), Samples16(40, 1)));
  // Two channels of 3 bytes make 6 bytes a frame, so this is 50 frames.
  Write(wav, "ext24.wav", Wav(ExtensibleFormatBody(1, 2, 48000, 24, 24), Bytes(6 * 50, 0x11)));
  // Four bytes of 0x3E read as a float of about 0.186, so the filler is an ordinary sample value
  // rather than a NaN or an infinity.
  Write(wav, "float32.wav", Wav(FormatBody(3, 1, 44100, 32), Bytes(4 * 40, 0x3E)));
  Write(wav, "pcm32.wav", Wav(FormatBody(1, 1, 44100, 32), Bytes(4 * 40, 0x20)));
  Bytes truncated = Wav(FormatBody(1, 2, 44100, 16), Samples16(200, 2));
  // Only the tail goes: the chunk sizes at the front still announce all 800 bytes of samples, more
  // than the file now has.
  truncated.resize(truncated.size() / 2);
  Write(wav, "truncated.wav", truncated);
  Bytes huge = Wav(FormatBody(1, 2, 44100, 16), Samples16(10, 2));
  // With a 16-byte format body the data chunk's size field is at 12 + 8 + 16 + 4 = 40.
  // Little-endian FF FF FF 7F announces 2147483647 bytes where 40 follow. A chunk added before the
  // data would move the field.
  huge[40] = huge[41] = huge[42] = 0xFF;
  huge[43] = 0x7F;
  Write(wav, "huge_size.wav", huge);

  const auto ogg = root / "ogg";
  Write(ogg, "stereo.ogg", OggStream(2, 44100, 3000));
  Write(ogg, "mono.ogg", OggStream(1, 22050, 1500));
  Bytes cut = OggStream(2, 8000, 4000);
  cut.resize(cut.size() * 2 / 3);
  Write(ogg, "cut.ogg", cut);

  const auto encoded = root / "encoded";
  std::vector<std::int32_t> ints;
  for (int i = 0; i < 600; ++i) ints.push_back(static_cast<std::int32_t>(std::lround(3000 * std::sin(i * 0.05))));
  Write(encoded, "stereo16.flac", EncodeFlac(2, 44100, 16, ints));
  Write(encoded, "mono24.flac", EncodeFlac(1, 48000, 24, ints));
  // The sound body must match the common chunk: 300 frames of 2 channels at 2 bytes are 1200
  // bytes. The AIFC seed below does the same with 40 frames of 4 bytes.
  Write(encoded, "stereo16.aiff", FormAiff("AIFF", {{"COMM", CommonBody(2, 300, 16, 44100)}, {"SSND", SoundBody(Bytes(1200, 0x21))}}));
  Write(encoded, "float.aifc",
        FormAiff("AIFC", {{"COMM", CommonBody(1, 40, 32, 22050, "fl32")}, {"SSND", SoundBody(Bytes(160, 0x3E), 4)}}));
  // An MPEG-1 layer III frame header (128 kbit/s, 44.1 kHz) over zeros, and an ID3 tag before it.
  Bytes frame = {0xFF, 0xFB, 0x90, 0x64};
  // 417 bytes is the length of one such frame without padding (144 * 128000 / 44100, rounded
  // down). There is room for three, but only the first has a header.
  frame.resize(417 * 3, 0);
  Write(encoded, "frames.mp3", frame);
  // A 10-byte ID3v2.3 header whose size field says 4, then those 4 bytes as zeros, so the MP3
  // frame starts at byte 14.
  Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
  tagged.insert(tagged.end(), frame.begin(), frame.end());
  Write(encoded, "tagged.mp3", tagged);

  const auto save = root / "save";
  Write(save, "default.mvl", SaveFile(120, 0, 40, -4, {}));
  Write(save, "markers.mvl", SaveFile(174, 50, 1000, 48, {48, 96, 192, 5000, 49152}));
  Write(save, "bpm0.mvl", SaveFile(0, 0, 0, -48, {1}));
  // Largest 16-bit values for tempo and tail, and a marker one tick before the last allowed one,
  // 49152.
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
  // As many key bytes follow a control byte as it counts: 0x42 is clock step 1 with two keys, 11
  // and 1, while 0x81 is clock step 2 with one key.
  Write(frames, "bpm_and_grid.bin", {0x81, 9, 0x81, 9, 0x81, 10, 0x42, 11, 1, 0x41, 27, 0x41, 28});
  Write(frames, "clipboard_round.bin", {0x45, 23, 0x40, 0x45, 24, 0x40, 0x45, 13, 0x45, 14});

  const auto midi = root / "midi";
  MidiTrackBytes conductor;
  // Microseconds per quarter note: 60000000 / 428571 is about 140 BPM.
  conductor.Name("tempo").Tempo(0, 428571).End();
  MidiTrackBytes drums;
  // Note ends come in both forms, as a note-on with velocity zero and as a real note-off. The last
  // delta, 0x0FFFFFFF, is the largest a MIDI variable-length number can hold.
  drums.Name("Drums").ProgramChange(0, 0).NoteOn(0, 36).NoteOffAsZeroVelocity(240, 36).NoteOn(80, 38).NoteOff(160, 38)
      .SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7}).NoteOn(0x0FFFFFFF, 42).End();
  MidiTrackBytes plain(false);
  plain.NoteOn(0, 60).NoteOn(96, 62).NoteOn(32, 64).End();
  Write(midi, "type1.mid", MidiFileBytes(1, 480, {conductor, drums}));
  Write(midi, "type0_ppq96.mid", MidiFileBytes(0, 96, {plain}));
  // A division with its top bit set counts time code instead of ticks per quarter: 0xE7 is -25,
  // for 25 frames a second, and 0x28 is 40 ticks a frame.
  Write(midi, "smpte.mid", MidiFileBytes(0, 0xE728, {plain}));
  Bytes cutMidi = MidiFileBytes(1, 960, {conductor, drums});
  // The last track loses its final bytes while its header still announces the full length.
  cutMidi.resize(cutMidi.size() - 7);
  Write(midi, "cut.mid", cutMidi);

  // Arguments apart at NUL bytes.
  const auto args = root / "command_line";
  // The NUL goes between arguments and not after the last: {"a", "b"} becomes a, 0, b.
  const auto Args = [](const std::vector<std::string>& list) {
    Bytes bytes;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) bytes.push_back(0);
      bytes.insert(bytes.end(), list[i].begin(), list[i].end());
    }
    return bytes;
  };
  Write(args, "editor.bin", Args({"loop.wav", "--midi", "notes.mid"}));
  Write(args, "export.bin", Args({"--export", "loop.wav", "--silence", "-30", "--format", "ogg", "--quality", "2.5",
                                  "--rate", "44100", "--bms", "--onsets=0.02", "--bpm", "174.5", "--grid", "24",
                                  "--print-markers"}));
  Write(args, "dashes.bin", Args({"--export", "--onsets", "--", "-loop.wav"}));
  Write(args, "demo.bin", Args({"--write-demo", "--", "--help"}));

  // Slice count (2 bytes), the sound's name, then kind byte + name per entry, apart at '/'.
  const auto stale = root / "stale_slices";
  // The `s` suffix keeps the NULs. Slice count 2 with the top bit of the second byte clear means
  // wav was just written: loop_000.wav is below 2 and not stale, while the number does not matter
  // for loop_002.ogg. Kind 1 makes loop_004.wav a folder and kind 2 makes loop_005.wav a link, so
  // neither counts as a regular file.
  Write(stale, "mixed.bin", Text("\x02\0loop.wav/\0loop_000.wav/\0loop_002.ogg/\0loop_0003.wav/\1loop_004.wav/"
                                "\2loop_005.wav/\0loop_1000.ogg/\0loop_012.WAV"s));
  Write(stale, "short_name.bin", Text("\0\0ab/\0ab_000.wav/\0a_001.wav"s));

  // Handed-over messages: paths inside a folder the target fills.
  const auto handed = root / "hand_over";
  int handedSeed = 0;
  for (const char* message : {"sound.wav", "notes.mid", "folder", "fifo", "empty.wav", "missing.wav", "./sound.wav",
                              "folder/", "sound.wav/x"})
    Write(handed, "message" + std::to_string(handedSeed++) + ".txt", Text(message));

  // The answer byte, then the copy: a layout and the sound's path.
  const auto recovery = root / "recovery";
  // Must stay equal to SoundPath in recovery_fuzz.cpp, or these seeds name another sound than the
  // one the target opens.
  const std::string soundPath = "/morvelan-fuzz-nowhere/recovered.wav";
  for (int answer = 0; answer < 2; ++answer) {
    Bytes copy = {static_cast<std::uint8_t>(answer)};
    const Bytes layout = SaveFile(174, 50, 1000, 48, {48, 96, 5000, 49152});
    copy.insert(copy.end(), layout.begin(), layout.end());
    copy.insert(copy.end(), soundPath.begin(), soundPath.end());
    Write(recovery, answer ? "yes.bin" : "no.bin", copy);
    // Changes only the path's last letter, after the matching seed is written, so the layout is
    // the same but the path names another sound.
    copy.back() = 'x';
    Write(recovery, answer ? "other_path.bin" : "other_path_no.bin", copy);
  }
  Bytes wild = {1};
  const Bytes wildLayout = SaveFile(0, 255, 65535, 255, {1, 2, 3});
  wild.insert(wild.end(), wildLayout.begin(), wildLayout.end());
  wild.insert(wild.end(), soundPath.begin(), soundPath.end());
  Write(recovery, "wild.bin", wild);

  // Flags, start number, BPM, the sound's path, NUL, then marker ticks (2 bytes each).
  const auto chart = root / "bms_chart";
  // Numbers are little-endian: a start of 1290 (0x050A) is stored as 0A 05. The NUL ends the path,
  // so a path must not contain one.
  const auto Chart = [](std::uint8_t flags, std::uint16_t start, std::uint16_t bpm, const std::string& path,
                        const std::vector<std::uint16_t>& ticks) {
    Bytes bytes = {flags, static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(start >> 8),
                   static_cast<std::uint8_t>(bpm), static_cast<std::uint8_t>(bpm >> 8)};
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.push_back(0);
    for (std::uint16_t tick : ticks) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(tick), static_cast<std::uint8_t>(tick >> 8)});
    return bytes;
  };
  Write(chart, "plain.bin", Chart(0, 0, 2250, "/charts/loop.wav", {48, 96, 200, 384, 400}));
  Write(chart, "kana.bin", Chart(5, 1290, 100, "/曲/ﾙｰﾌﾟ〜ドラム.ogg", {1, 2, 3, 191, 192, 193}));
  Write(chart, "base62.bin", Chart(9, 1200, 3000, "C:\\bms\\long name.wav", {64, 128, 256, 512, 640, 700, 768}));

  // Channels, two rates (3 bytes each), then 16-bit samples.
  const auto Rate = [](int rate) {
    // Stored less one because the targets read 1 + value % 192000: 44100 is kept as 44099, bytes
    // 43 AC 00, and comes back as 44100. This holds for rates from 1 to 192000.
    rate -= 1;
    return Bytes{static_cast<std::uint8_t>(rate), static_cast<std::uint8_t>(rate >> 8),
                 static_cast<std::uint8_t>(rate >> 16)};
  };
  const auto Joined = [](std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
  };
  const auto resampler = root / "resampler";
  // Channels are stored less one as well, since the target adds one to the byte modulo 8. The
  // header is 7 bytes, the layout resampler_fuzz.cpp reads; resample_ogg_fuzz.cpp expects 9.
  const auto Resampling = [&](int channels, int from, int to, int frames) {
    return Joined({{static_cast<std::uint8_t>(channels - 1)}, Rate(from), Rate(to), Samples16(frames, channels)});
  };
  Write(resampler, "stereo_to_44k.bin", Resampling(2, 22050, 44100, 200));
  Write(resampler, "odd_down.bin", Resampling(3, 96000, 11025, 300));
  Write(resampler, "surround.bin", Resampling(6, 48000, 44100, 64));
  Write(resampler, "eight_slow.bin", Resampling(8, 7999, 8000, 40));
  Write(resampler, "same_rate.bin", Resampling(1, 44100, 44100, 100));

  // Channels, the rate (3 bytes), quality, serial, then 16-bit samples.
  const auto writer = root / "ogg_writer";
  // The target turns the quality byte into -1 + byte % 45 * 0.25, so 0 is -1, 24 is 5 and 44 is
  // 10. The 7 is the stream's serial.
  const auto Encoding = [&](int channels, int rate, std::uint8_t quality, int frames) {
    return Joined({{static_cast<std::uint8_t>(channels - 1)}, Rate(rate), {quality, 7}, Samples16(frames, channels)});
  };
  Write(writer, "stereo.bin", Encoding(2, 44100, 24, 300));
  Write(writer, "mono_low.bin", Encoding(1, 8000, 0, 100));
  Write(writer, "surround.bin", Encoding(6, 48000, 44, 64));
  Write(writer, "eight_odd.bin", Encoding(8, 22051, 10, 40));
  // No frames: exactly the 6 header bytes, just enough to pass the target's size check and reach
  // the writer with no samples.
  Write(writer, "empty.bin", Encoding(3, 11025, 20, 0));
  return 0;
}

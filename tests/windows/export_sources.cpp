// Writes the sounds and save files that the Linux and the Windows programs
// both export (tests/windows/compare_exports.py): WAV in several layouts, Ogg
// Vorbis, FLAC, AIFF and MP3 (made with lame), names in Japanese.
// Usage: export_sources FOLDER
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/encoded_fixtures.h"
#include "fixtures/file_bytes.h"
#include "fixtures/ogg_fixtures.h"
#include "fixtures/save_file_fixtures.h"
#include "fixtures/wav_fixtures.h"

namespace {

// Hits of decaying noise over a low tone, with quiet between them, so that
// the silence cut and the tail both have something to do.
float SampleAt(long frame, int channel, long rate) {
  const double t = static_cast<double>(frame) / static_cast<double>(rate);
  // The place within a quarter of a second, from 0 up to 1, so four hits start each second: t =
  // 0.3 gives 1.2 and so beat 0.2.
  const double beat = std::fmod(t * 4.0, 1.0);
  // The noise is computed from the frame and channel alone, in unsigned arithmetic that wraps by
  // definition. The same arguments therefore give the same noise, whatever order the samples are
  // asked for in.
  std::uint32_t noise = static_cast<std::uint32_t>(frame) * 2654435761u + static_cast<std::uint32_t>(channel) * 40503u;
  noise ^= noise >> 13;
  noise *= 0x5bd1e995u;
  noise ^= noise >> 15;
  // The low 16 bits are mapped to -1 up to just under 1, then faded: halfway through the beat the
  // factor is exp(-9), about 0.0001.
  const double hit = (static_cast<double>(noise & 0xFFFF) / 32768.0 - 1.0) * std::exp(-beat * 18.0);
  // Channel 0 hums at 110 Hz and channel 1 at 165 Hz, so swapped channels can be told apart. The
  // tone stops at half a beat, which leaves about 125 ms of near silence before the next hit.
  const double tone = 0.3 * std::sin(2.0 * 3.14159265358979 * (110.0 + 55.0 * channel) * t) * (beat < 0.5 ? 1.0 : 0.0);
  // The sum stays within 0.55 + 0.3 = 0.85 either way, so the integer conversions below need no
  // clamp.
  return static_cast<float>(0.55 * hit + tone);
}

std::vector<std::uint8_t> PcmBytes(int channels, long rate, long frames, int bits, bool floating) {
  std::vector<std::uint8_t> data;
  for (long f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const double v = SampleAt(f, c, rate);
      if (floating) {
        float value = static_cast<float>(v * 1.1);  // a little past full scale: the clamp
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        data.insert(data.end(), bytes, bytes + 4);
      } else if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128: -0.85 becomes -108 + 128 = 20.
        data.push_back(static_cast<std::uint8_t>(std::lround(v * 127.0) + 128));
      } else {
        const long long full = (1LL << (bits - 1)) - 1;
        const long long value = std::llround(v * static_cast<double>(full));
        // Lowest byte first, as WAV wants it; a 16-bit -2 is written as FE FF. Masking each byte
        // lets the same loop serve 16 and 24 bits.
        for (int b = 0; b < bits / 8; ++b) data.push_back(static_cast<std::uint8_t>((value >> (8 * b)) & 0xFF));
      }
    }
  }
  return data;
}

// Floating data must come with bits = 32, because PcmBytes then writes four bytes a sample without
// looking at bits, while the format chunk states the number given here.
std::vector<std::uint8_t> Wav(int channels, long rate, long frames, int bits, bool floating) {
  const std::vector<std::uint8_t> data = PcmBytes(channels, rate, frames, bits, floating);
  return RiffWave({{"fmt ", FormatBody(floating ? 3 : 1, static_cast<std::uint16_t>(channels),
                                       static_cast<std::uint32_t>(rate), static_cast<std::uint16_t>(bits))},
                   {"data", data}});
}

// Samples are interleaved, the channels of one frame side by side, and scaled like the integer
// branch of PcmBytes: 16 bits use 32767 as full scale.
std::vector<std::int32_t> IntSamples(int channels, long rate, long frames, int bits) {
  std::vector<std::int32_t> samples;
  const double full = static_cast<double>((1LL << (bits - 1)) - 1);
  for (long f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int32_t>(std::llround(SampleAt(f, c, rate) * full)));
  return samples;
}

std::vector<std::uint8_t> Aiff(int channels, long rate, long frames, int bits) {
  std::vector<std::uint8_t> data;
  // AIFF stores the highest byte first, so the shift counts down: a 16-bit 0x1234 is written as 12
  // 34.
  for (std::int32_t s : IntSamples(channels, rate, frames, bits))
    for (int b = bits / 8 - 1; b >= 0; --b) data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(s) >> (8 * b)));
  return FormAiff("AIFF", {{"COMM", CommonBody(static_cast<std::uint16_t>(channels), static_cast<std::uint32_t>(frames),
                                                static_cast<std::uint16_t>(bits), static_cast<std::uint32_t>(rate))},
                           {"SSND", SoundBody(data)}});
}

// lame's MP3 of the sound, through a WAV beside it; empty when lame fails.
std::vector<std::uint8_t> Mp3(const std::filesystem::path& folder, int channels, long rate, long frames, int kbps) {
  // The working names are fixed, so calls sharing a folder must run one after another. After a
  // failure the files made so far stay behind, the log among them.
  const std::filesystem::path wav = folder / "mp3-source.wav";
  const std::filesystem::path mp3 = folder / "mp3-made.mp3";
  if (!WriteFileBytes(wav, Wav(channels, rate, frames, 16, false)) ||
      !RunTool("lame --quiet -b " + std::to_string(kbps) + " " + ShellQuoted(wav) + " " + ShellQuoted(mp3), folder / "lame.log"))
    return {};
  std::vector<std::uint8_t> bytes = ReadFileBytes(mp3);
  std::filesystem::remove(wav);
  std::filesystem::remove(mp3);
  std::filesystem::remove(folder / "lame.log");
  return bytes;
}

// The name without its extension: a long sound extension goes whole, others as four characters.
std::string BaseOf(const std::string& name) {
  for (const char* extension : {".flac", ".aiff", ".aifc"})
    if (name.ends_with(extension)) return name.substr(0, name.size() - std::strlen(extension));
  // This takes a dot and three letters for granted: "beat_mono.ogg" gives "beat_mono".
  return name.substr(0, name.size() - 4);
}

// Tick 0 is left out and until is exclusive: step 48 until 200 gives 48, 96, 144 and 192. The step
// must be above zero or the loop would not end.
std::vector<int> EveryTicks(int step, int until) {
  std::vector<int> markers;
  for (int tick = step; tick < until; tick += step) markers.push_back(tick);
  return markers;
}

struct Source {
  std::string name;  // UTF-8
  std::vector<std::uint8_t> sound;
  std::vector<std::uint8_t> layout;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: export_sources FOLDER\n");
    return 2;
  }
  // A path built from char8_t is read as UTF-8 on every system; plain char would go through the
  // code page on Windows and spoil the Japanese names.
  const std::filesystem::path folder(reinterpret_cast<const char8_t*>(argv[1]));
  // The folder has to exist before the list below is built, since Mp3 already writes its working
  // files there.
  std::filesystem::create_directories(folder);
  const auto ogg = [](int channels, long rate, long frames) {
    return EncodeOggVorbis(OggVorbisSettings{channels, rate, frames, 0.4f, 7},
                           [rate](long frame, int channel) { return SampleAt(frame, channel, rate); });
  };
  // Every sound is made in memory before the first one is written. A braced list is evaluated from
  // left to right, so the two Mp3 calls do not get in each other's way.
  const std::vector<Source> sources = {
      {"loop16_stereo.wav", Wav(2, 44100, 44100 * 3, 16, false), LayoutFileBytes(120, 0, 40, -4, EveryTicks(24, 300))},
      {"hit8_mono.wav", Wav(1, 22050, 22050 * 2, 8, false), LayoutFileBytes(137, 50, 0, 0, EveryTicks(16, 250))},
      {"pad24_stereo.wav", Wav(2, 48000, 48000 * 2, 24, false), LayoutFileBytes(90, 25, 200, 12, EveryTicks(48, 200))},
      {"float32_mono.wav", Wav(1, 44100, 44100 * 2, 32, true), LayoutFileBytes(174, 0, 15, -20, EveryTicks(12, 400))},
      {"\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0 \xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97.wav", Wav(2, 44100, 44100 * 2, 16, false),
       LayoutFileBytes(128, 0, 40, -4, EveryTicks(24, 260))},
      {"beat_stereo.ogg", ogg(2, 44100, 44100 * 3), LayoutFileBytes(120, 0, 40, -4, EveryTicks(24, 300))},
      {"beat_mono.ogg", ogg(1, 32000, 32000 * 2), LayoutFileBytes(150, 0, 100, 8, EveryTicks(32, 300))},
      {"\xE9\x9F\xB3\xE5\xA3\xB0.ogg", ogg(2, 44100, 44100 * 2), LayoutFileBytes(120, 0, 40, -4, EveryTicks(48, 200))},
      {"kit16_stereo.flac", EncodeFlac(2, 44100, 16, IntSamples(2, 44100, 44100 * 2, 16)),
       LayoutFileBytes(120, 0, 40, -4, EveryTicks(24, 200))},
      {"\xE3\x83\x91\xE3\x83\x83\xE3\x83\x89 24.flac", EncodeFlac(1, 48000, 24, IntSamples(1, 48000, 48000 * 2, 24)),
       LayoutFileBytes(90, 25, 200, 12, EveryTicks(48, 200))},
      {"stem24_stereo.aiff", Aiff(2, 44100, 44100 * 2, 24), LayoutFileBytes(128, 0, 40, -4, EveryTicks(24, 260))},
      {"loop_stereo.mp3", Mp3(folder, 2, 44100, 44100 * 3, 192), LayoutFileBytes(120, 0, 40, -4, EveryTicks(24, 300))},
      {"hit_mono.mp3", Mp3(folder, 1, 22050, 22050 * 2, 64), LayoutFileBytes(150, 0, 100, 8, EveryTicks(32, 300))},
  };
  for (const Source& source : sources) {
    const std::string base = BaseOf(source.name);
    const std::filesystem::path sound = folder / std::filesystem::path(reinterpret_cast<const char8_t*>(source.name.c_str()));
    // The layout takes the sound's name with another extension, so the base names in the list must
    // differ or one layout would overwrite another.
    const std::filesystem::path layout = folder / std::filesystem::path(reinterpret_cast<const char8_t*>((base + ".mvl").c_str()));
    // An empty sound is how a failed lame run shows up here. The first failure ends the program
    // with 1, and pairs already written stay in the folder.
    if (source.sound.empty() || !WriteFileBytes(sound, source.sound) || !WriteFileBytes(layout, source.layout)) {
      std::fprintf(stderr, "export_sources: cannot write %s\n", source.name.c_str());
      return 1;
    }
    // Printed only once both files are written, so the output lists the finished pairs in order.
    std::printf("%s\n", source.name.c_str());
  }
  return 0;
}

// Ogg slices as the programs chart makers play them with read them: through
// libvorbisfile and through the ffmpeg command line. Both must give back
// exactly the slice's frames, and the same ones.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/file_bytes.h"
#include "slicing/slice_encoding.h"
#include "sound/ogg_writer.h"
#include "sound/wav_writer.h"
#include "support/test_files.h"

namespace {

// Interleaved 16-bit frames as a decoder gives them back, in WAV's channel order.
struct Decoded {
  int channels = 0;
  std::vector<std::int16_t> samples;
  std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
};

std::optional<Decoded> DecodeWithVorbisfile(const std::filesystem::path& file) {
  OggVorbis_File vf;
  if (ov_fopen(file.string().c_str(), &vf) != 0) return std::nullopt;
  Decoded decoded;
  decoded.channels = ov_info(&vf, -1)->channels;
  std::vector<std::int16_t> vorbisOrder;
  char buffer[8192];
  int section = 0;
  for (;;) {
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got < 0) {
      ov_clear(&vf);
      return std::nullopt;
    }
    if (got == 0) break;
    const auto* values = reinterpret_cast<const std::int16_t*>(buffer);
    vorbisOrder.insert(vorbisOrder.end(), values, values + got / 2);
  }
  ov_clear(&vf);
  // libvorbisfile hands the channels over in Vorbis' order.
  const std::vector<int> order = VorbisChannelOrder(decoded.channels);
  decoded.samples.resize(vorbisOrder.size());
  for (std::size_t k = 0; k < vorbisOrder.size(); ++k) {
    const std::size_t channels = order.size();
    decoded.samples[k / channels * channels + static_cast<std::size_t>(order[k % channels])] = vorbisOrder[k];
  }
  return decoded;
}

// The ffmpeg command line as a user runs it, its raw 16-bit output read back.
// ffmpeg puts Vorbis' channels back in WAV's order itself.
std::optional<Decoded> DecodeWithFfmpeg(const std::filesystem::path& file, int channels) {
  const std::string command = std::string("'") + MORVELAN_FFMPEG + "' -nostdin -v error -i '" + file.string() +
                              "' -f s16le -acodec pcm_s16le -";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  Decoded decoded;
  decoded.channels = channels;
  std::int16_t buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 2, std::size(buffer), pipe)) > 0;)
    decoded.samples.insert(decoded.samples.end(), buffer, buffer + got);
  if (pclose(pipe) != 0) return std::nullopt;
  return decoded;
}

// A sine per channel at its own pitch with some noise over it, so the encoder
// spends bits like it does on drums; the same every run.
std::vector<std::int16_t> SliceSamples(int channels, int rate, std::int64_t frames) {
  std::mt19937 random(static_cast<unsigned>(channels * 7919 + rate));
  std::uniform_int_distribution<int> noise(-3000, 3000);
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(frames * channels));
  for (std::int64_t frame = 0; frame < frames; ++frame)
    for (int channel = 0; channel < channels; ++channel)
      samples.push_back(static_cast<std::int16_t>(
          9000 * std::sin(2 * std::numbers::pi * 110.0 * (channel + 1) * static_cast<double>(frame) / rate) +
          noise(random)));
  return samples;
}

std::vector<std::uint8_t> WavBytesOf(const std::vector<std::int16_t>& samples, const SoundClip& format) {
  std::vector<std::uint8_t> bytes;
  AppendWavHeader(bytes, format, static_cast<std::int32_t>(samples.size() * 2));
  for (const std::int16_t sample : samples) {
    bytes.push_back(static_cast<std::uint8_t>(sample));
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
  }
  return bytes;
}

// Ogg pages in a file (whole pages only).
int PageCount(const std::vector<std::uint8_t>& bytes) {
  int pages = 0;
  for (std::size_t at = 0; at + 27 <= bytes.size();) {
    const std::size_t segments = bytes[at + 26];
    if (at + 27 + segments > bytes.size()) break;
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) body += bytes[at + 27 + s];
    at += 27 + segments + body;
    if (at > bytes.size()) break;
    ++pages;
  }
  return pages;
}

struct SliceFormat {
  const char* name;
  int channels;
  int rate;
  int outputRate;  // 0 keeps the sound's rate
  double quality;
};

class OggSliceDecoders : public testing::TestWithParam<SliceFormat> {
 protected:
  SoundClip Sound() const {
    SoundClip sound;
    sound.sampleRate = GetParam().rate;
    sound.bitsPerSample = 16;
    sound.channels = GetParam().channels;
    return sound;
  }
  SliceOutput Output(bool ogg) const {
    SliceOutput output;
    output.ogg = ogg;
    output.rate = GetParam().outputRate;
    output.oggQuality = GetParam().quality;
    return output;
  }
  std::vector<std::uint8_t> SliceFile(std::int64_t frames, bool ogg) const {
    const std::vector<std::uint8_t> wav = WavBytesOf(SliceSamples(GetParam().channels, GetParam().rate, frames), Sound());
    std::vector<std::uint8_t> bytes;
    EncodeSliceFile(wav, Sound(), Output(ogg), SliceStreamSerial(static_cast<int>(frames % 1000)), bytes);
    return bytes;
  }
  // The shortest slice whose audio needs more Ogg pages than `pages`.
  std::int64_t FirstLengthBeyond(int pages) const {
    std::int64_t fits = 1, spills = 1;
    while (PageCount(SliceFile(spills, true)) <= pages) {
      fits = spills;
      spills *= 2;
    }
    while (spills - fits > 1) {
      const std::int64_t middle = (fits + spills) / 2;
      (PageCount(SliceFile(middle, true)) <= pages ? fits : spills) = middle;
    }
    return spills;
  }
};

TEST_P(OggSliceDecoders, EveryLengthDecodesToTheWavSlicesFramesInBothDecoders) {
  ASSERT_TRUE(std::string(MORVELAN_FFMPEG).find('/') != std::string::npos)
      << "ffmpeg is missing: scripts/install_deps.sh scripts/packages-test.txt installs it";
  const SliceFormat& format = GetParam();
  // A one-frame slice has a single page of audio after the headers and the
  // first packet's page; the slices around the end of one and of three.
  const int onePage = PageCount(SliceFile(1, true));
  const std::int64_t beyondOnePage = FirstLengthBeyond(onePage);
  const std::int64_t beyondThreePages = FirstLengthBeyond(onePage + 2);
  const struct {
    const char* what;
    std::int64_t frames;
  } lengths[] = {{"no frames", 0},
                 {"one frame", 1},
                 {"two frames", 2},
                 {"under a short block", 100},
                 {"one short block", 128},
                 {"about a thousand frames", 1000},
                 {"a long block", 1024},
                 {"several long blocks", 5000},
                 {"exactly one page of audio", beyondOnePage - 1},
                 {"just over one page", beyondOnePage},
                 {"exactly three pages", beyondThreePages - 1},
                 {"just over three pages", beyondThreePages},
                 {"many pages", 3 * static_cast<std::int64_t>(format.rate)}};
  const std::filesystem::path folder = FreshTestFolder();
  for (const auto& length : lengths) {
    SCOPED_TRACE(testing::Message() << length.what << ": " << length.frames << " frames");
    const std::vector<std::uint8_t> wav = SliceFile(length.frames, false);
    const std::int64_t frames = static_cast<std::int64_t>(wav.size() - 44) / 2 / format.channels;
    const std::filesystem::path file = folder / "slice.ogg";
    ASSERT_TRUE(WriteFileBytes(file, SliceFile(length.frames, true)));
    const std::optional<Decoded> vorbisfile = DecodeWithVorbisfile(file);
    const std::optional<Decoded> ffmpeg = DecodeWithFfmpeg(file, format.channels);
    ASSERT_TRUE(vorbisfile.has_value()) << "libvorbisfile refused it";
    ASSERT_TRUE(ffmpeg.has_value()) << "ffmpeg refused it";
    EXPECT_EQ(vorbisfile->channels, format.channels);
    EXPECT_EQ(vorbisfile->Frames(), frames) << "libvorbisfile";
    EXPECT_EQ(ffmpeg->Frames(), frames) << "ffmpeg";
    if (vorbisfile->samples.size() != ffmpeg->samples.size()) continue;
    // The same frames, not as many shifted: the two decoders round apart by a step at most.
    int farthest = 0;
    for (std::size_t k = 0; k < ffmpeg->samples.size(); ++k)
      farthest = std::max(farthest, std::abs(vorbisfile->samples[k] - ffmpeg->samples[k]));
    EXPECT_LE(farthest, 2) << "the decoders disagree on the samples";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OggSliceDecoders,
    testing::Values(SliceFormat{"mono_44100", 1, 44100, 0, 5}, SliceFormat{"stereo_44100", 2, 44100, 0, 5},
                    SliceFormat{"stereo_48000", 2, 48000, 0, 5}, SliceFormat{"six_48000", 6, 48000, 0, 5},
                    SliceFormat{"six_44100_q0", 6, 44100, 0, 0}, SliceFormat{"mono_22050_q10", 1, 22050, 0, 10},
                    SliceFormat{"stereo_37800", 2, 37800, 0, 5}, SliceFormat{"stereo_48000_to_44100", 2, 48000, 44100, 5}),
    [](const testing::TestParamInfo<SliceFormat>& info) { return std::string(info.param.name); });

}  // namespace

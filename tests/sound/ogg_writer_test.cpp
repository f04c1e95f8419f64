/*
 * Encodes sine waves with OggVorbisFileBytes, decodes them through ReadOgg and compares the two.
 * Vorbis is lossy, so samples are judged by a signal-to-error ratio per channel, while frame
 * counts must match exactly. Decode removes the reader's padding and restores the channel order,
 * so its result lines up index by index with the interleaved output of Sines.
 */
#include "sound/ogg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "sound/ogg_reader.h"
#include "sound/sound_loader.h"

namespace {

// The decoder's padding after the sound: 8192 bytes of silence.
constexpr std::int64_t PaddingBytes = 8192;

// Decoded with the program's own reader, the padding taken off, the
// channels put back in WAV's order.
std::vector<std::int16_t> Decode(const std::vector<std::uint8_t>& bytes, int channels) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Writing leaves the position at the end of the file, so without this the reader would not start
  // at the first page.
  std::rewind(file);
  const SoundLoadResult read = ReadOgg(file);
  EXPECT_TRUE(read.clip.has_value());
  if (!read.clip) return {};
  EXPECT_EQ(read.clip->channels, channels);
  const std::vector<int> order = VorbisChannelOrder(channels);
  // A 16-bit sample takes two entries, hence the half. The floor of 0 keeps a record shorter than
  // the padding from becoming a huge unsigned size.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max<std::int64_t>(read.clip->entryCount - PaddingBytes, 0) / 2));
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const std::size_t frame = k / channels;
    // With 3 channels, k = 7 is decoded channel 1 of frame 2 and goes to index 6 + order[1].
    samples[frame * channels + order[k % channels]] = static_cast<std::int16_t>(read.clip->entries[2 * k]);
  }
  return samples;
}

// A sine per channel, each at its own pitch, at half scale; with six
// channels or more, channel 3 is the LFE and carries a low one.
double PitchOf(int channel, int channels) { return channels >= 6 && channel == 3 ? 45.0 : 220.0 * (channel + 1); }

// Each channel has a different pitch, so swapped channels would fail the comparison.
std::vector<std::int16_t> Sines(int channels, int rate, std::int64_t frames) {
  std::vector<std::int16_t> samples;
  for (std::int64_t frame = 0; frame < frames; ++frame)
    for (int channel = 0; channel < channels; ++channel)
      samples.push_back(static_cast<std::int16_t>(
          16000 * std::sin(2 * M_PI * PitchOf(channel, channels) * static_cast<double>(frame) / rate)));
  return samples;
}

// Error energy against signal energy, in dB.
double SignalToError(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded) {
  double signal = 0, error = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    signal += static_cast<double>(original[i]) * original[i];
    const double d = static_cast<double>(original[i]) - decoded[i];
    error += d * d;
  }
  // 20 dB means the error has a hundredth of the signal's energy. The minimum error of 1 avoids a
  // division by zero on an exact match.
  return 10 * std::log10(signal / std::max(error, 1.0));
}

TEST(OggVorbisFileBytes, DecodesToTheSameFramesWithinTheCodecsError) {
  // Lengths such as 777 and 12345 are not whole Vorbis blocks, so an exact count depends on the
  // stream marking where its sound ends.
  const struct {
    int channels;
    int rate;
    std::int64_t frames;
    double quality;
  } cases[] = {{1, 44100, 30000, 5}, {2, 44100, 44100, 5}, {2, 48000, 12345, 2}, {6, 48000, 9000, 5},
               {2, 22050, 5000, 10}, {1, 12000, 777, 0},  {3, 44100, 5000, 5},
               {8, 44100, 5000, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.rate << " Hz, " << c.frames << " frames");
    const std::vector<std::int16_t> samples = Sines(c.channels, c.rate, c.frames);
    const std::vector<std::uint8_t> bytes = OggVorbisFileBytes(samples, c.channels, c.rate, c.quality, 7);
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::int16_t> decoded = Decode(bytes, c.channels);
    ASSERT_EQ(decoded.size(), samples.size()) << "exactly as many frames";
    for (int channel = 0; channel < c.channels; ++channel) {
      std::vector<std::int16_t> original, back;
      // Separates one channel, so that a bad one cannot hide behind the energy of the others.
      for (std::size_t i = channel; i < samples.size(); i += c.channels) {
        original.push_back(samples[i]);
        back.push_back(decoded[i]);
      }
      // The encoder codes a 5.1 sound's LFE coarsely, at a low bandwidth.
      const bool lfe = c.channels >= 6 && channel == 3;
      EXPECT_GT(SignalToError(original, back), lfe ? 12.0 : 20.0) << "channel " << channel;
    }
  }
}

TEST(OggVorbisFileBytes, TheSameSamplesAndSerialGiveTheSameBytes) {
  const std::vector<std::int16_t> samples = Sines(2, 44100, 20000);
  const std::vector<std::uint8_t> first = OggVorbisFileBytes(samples, 2, 44100, 5, 42);
  EXPECT_EQ(OggVorbisFileBytes(samples, 2, 44100, 5, 42), first);
  const std::vector<std::uint8_t> other = OggVorbisFileBytes(samples, 2, 44100, 5, 43);
  EXPECT_NE(other, first);
  ASSERT_GT(first.size(), 18u);
  // An Ogg page header holds the serial in bytes 14 to 17, lowest byte first.
  EXPECT_EQ(first[14], 42) << "the serial in the first page's header";
}

TEST(OggVorbisFileBytes, NoFramesIsAValidEmptyStreamAndABadFormatNothing) {
  const std::vector<std::uint8_t> empty = OggVorbisFileBytes({}, 2, 44100, 5, 1);
  ASSERT_FALSE(empty.empty());
  EXPECT_EQ(Decode(empty, 2).size(), 0u);
  // Zero channels, then a zero rate: both return no bytes, whereas the empty sound above still
  // gets a stream that opens.
  EXPECT_TRUE(OggVorbisFileBytes(Sines(1, 44100, 10), 0, 44100, 5, 1).empty());
  EXPECT_TRUE(OggVorbisFileBytes(Sines(1, 44100, 10), 1, 0, 5, 1).empty());
}

}  // namespace

// The export in each output format: Ogg Vorbis and 44.1 kHz slices hold the
// WAV path's samples, every channel, and the same bytes each time.
#include "chart/output_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/slice_export.h"
#include "slicing/slice_builder.h"
#include "sound/ogg_writer.h"
#include "sound/sound_loader.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Entries the loader leaves after the decoded sound; OfOggFile takes them off before it counts
// samples.
constexpr std::int64_t DecoderPaddingBytes = 8192;

// Two seconds (one measure at 120 BPM) of a sine per channel, 1000 Hz on
// the first, each channel its own pitch and level.
SoundClip Sines(int rate, int channels) {
  SoundClip clip = MakeEmptySound(rate, 2 * rate, 16, channels);
  // A 16-bit sample takes two entries and its value stands in the first, hence the step of 2. In
  // stereo, entry 6 is sample 3: channel 1 of frame 1.
  for (std::int32_t i = 0; i < clip.entryCount; i += 2) {
    const int channel = (i / 2) % channels;
    const double t = static_cast<double>(i / (2 * channels)) / rate;
    // Channel 3 of six in WAV's order is the low-frequency one, so it gets a pitch that belongs
    // there.
    const double hz = channel == 3 && channels >= 6 ? 60.0 : 1000.0 + 150.0 * channel;
    clip.entries[i] = static_cast<std::int32_t>((12000 - 1000 * channel) * std::sin(2 * std::numbers::pi * hz * t));
  }
  return clip;
}

struct Samples {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> values;  // interleaved, in WAV's channel order
  std::size_t Frames() const { return channels > 0 ? values.size() / channels : 0; }
  // Takes every channels-th value from the channel's own first one; channels must not be 0, or the
  // loop would not advance.
  std::vector<std::int16_t> Channel(int channel) const {
    std::vector<std::int16_t> one;
    for (std::size_t i = channel; i < values.size(); i += channels) one.push_back(values[i]);
    return one;
  }
};

// Reads a 16-bit WAV whose samples start right after a 44-byte header. A shorter one fails the
// test and gives back empty Samples, as EXPECT alone would go on to read past the end.
Samples OfWavBytes(const std::vector<std::uint8_t>& bytes) {
  Samples s;
  EXPECT_GE(bytes.size(), 44u);
  if (bytes.size() < 44) return s;
  s.channels = bytes[22];
  // The third byte matters for rates above 65535.
  s.rate = bytes[24] | bytes[25] << 8 | bytes[26] << 16;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
    s.values.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
  return s;
}

// An Ogg slice read back by the program's loader, its padding taken off and
// its channels in WAV's order again.
Samples OfOggFile(const fs::path& file) {
  Samples s;
  const SoundLoadResult read = LoadSound(file.string());
  EXPECT_TRUE(read.clip.has_value()) << file;
  if (!read.clip) return s;
  s.rate = read.clip->sampleRate;
  s.channels = read.clip->channels;
  const std::vector<int> order = VorbisChannelOrder(s.channels);
  // Two entries a sample here too, so the count is halved once the padding is gone.
  s.values.resize(static_cast<std::size_t>((read.clip->entryCount - DecoderPaddingBytes) / 2));
  // The decoder gives channels in Vorbis order, and order[v] is the WAV place of the v-th. With
  // six channels the centre is second in Vorbis and third in WAV, so value 7 (frame 1, channel 1)
  // goes to 6 + 2 = 8.
  for (std::size_t k = 0; k < s.values.size(); ++k)
    s.values[k / s.channels * s.channels + order[k % s.channels]] = static_cast<std::int16_t>(read.clip->entries[2 * k]);
  return s;
}

// The ratio of signal energy to error energy in dB; 20 dB means the error holds a hundredth of the
// energy. It compares only as far as the shorter sound goes, so callers check the frame counts
// themselves. The floor of 1.0 keeps silence and a perfect match away from a division by zero and
// the logarithm of zero.
double SignalToError(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded) {
  double signal = 0, error = 0;
  for (std::size_t i = 0; i < original.size() && i < decoded.size(); ++i) {
    signal += static_cast<double>(original[i]) * original[i];
    error += (static_cast<double>(original[i]) - decoded[i]) * (static_cast<double>(original[i]) - decoded[i]);
  }
  return 10 * std::log10(std::max(signal, 1.0) / std::max(error, 1.0));
}

// Measures pitch from the upward zero crossings between 10% and 80% of the sound, so its edges
// don't count. Each crossing is placed between frames by a straight line: from -300 to 100 it lies
// 0.75 of a frame on. N crossings span N - 1 periods; fewer than two give 0.
double FrequencyOf(const std::vector<std::int16_t>& values, int rate) {
  std::vector<double> crossings;
  for (std::size_t f = values.size() / 10; f + 1 < values.size() * 8 / 10; ++f)
    if (values[f] < 0 && values[f + 1] >= 0)
      crossings.push_back(f + static_cast<double>(-values[f]) / (values[f + 1] - values[f]));
  return crossings.size() < 2 ? 0 : rate * (crossings.size() - 1) / (crossings.back() - crossings.front());
}

// A sound in a test folder with markers at each beat: four slices.
struct FormatSession : Session {
  // `where`: a folder of its own (the test's fresh folder unless given).
  FormatSession(int rate, int channels, OutputFormat format, fs::path where = {})
      : folder(where.empty() ? FreshTestFolder() : where) {
    fs::create_directories(folder);
    SoundClip clip = Sines(rate, channels);
    // The path must be set before the clip is moved into the session, since the slices are named
    // after it.
    clip.path = (folder / "loop.wav").string();
    LoadSound(std::move(clip));
    for (const int tick : {48, 96, 144}) Editor().layout.markers[tick] = 1;
    Editor().output.format = format;
    Frames(1);
  }
  void Export() {
    // The answer has to be ready before the key is pressed, because the export asks its question
    // during the key press.
    Answer(true);
    Tap(key::M);
  }
  // The WAV path's bytes of slice k.
  std::vector<std::uint8_t> WavPath(int k) const {
    // Built afresh from the editor's present sound, markers, tail and silence level, so these must
    // not change between the export and the comparison. The output format plays no part, which
    // makes this the reference for all formats.
    const SliceFrames frames = SliceFramesOf(Editor())[k];
    std::vector<std::uint8_t> bytes;
    SliceWavBytes(*Editor().sound, frames.startFrame, frames.endFrame, Editor().layout.tailMs, Editor().silenceDb,
                  bytes);
    return bytes;
  }
  fs::path Slice(int k, const char* extension) const { return SliceFileName((folder / "loop.wav").string(), k, extension); }
  fs::path folder;
};

TEST(OutputFormat, OggSlicesDecodeToTheWavPathsSamples) {
  for (const int channels : {1, 2, 6}) {
    SCOPED_TRACE(channels);
    FormatSession session(48000, channels, OutputFormat::Ogg);
    session.Export();
    // The first dialog is the question before the export, the second the notice after it.
    EXPECT_EQ(session.dialogs.shown.at(0).text, "全データをoggに出力しますか？");
    EXPECT_EQ(session.dialogs.shown.at(1).text,
              "処理完了\n4 個のファイル：" + (session.folder / "loop").string() + "_000〜003.ogg");
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_FALSE(fs::exists(session.Slice(k, "wav")));
      const Samples wav = OfWavBytes(session.WavPath(k));
      const Samples ogg = OfOggFile(session.Slice(k, "ogg"));
      EXPECT_EQ(ogg.rate, 48000);
      ASSERT_EQ(ogg.channels, channels);
      // SignalToError would not notice a missing or extra end, so the length is checked here.
      EXPECT_EQ(ogg.Frames(), wav.Frames()) << "exactly the same frame count";
      // The low-frequency channel of six is held to 12 dB only, the others to 20 dB.
      for (int channel = 0; channel < channels; ++channel)
        EXPECT_GT(SignalToError(wav.Channel(channel), ogg.Channel(channel)), channel == 3 && channels == 6 ? 12.0 : 20.0)
            << "channel " << channel;
    }
  }
}

TEST(OutputFormat, TwoExportsGiveTheSameOggBytes) {
  FormatSession session(44100, 2, OutputFormat::Ogg);
  session.Export();
  std::vector<std::vector<std::uint8_t>> first;
  for (int k = 0; k < 4; ++k) first.push_back(ReadFileBytes(session.Slice(k, "ogg")));
  session.Export();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ReadFileBytes(session.Slice(k, "ogg")), first[k]) << k;
  // Files that all read back alike, say empty, would pass the loop above; two slices that differ
  // rule that out.
  EXPECT_NE(first[0], first[1]);
}

TEST(OutputFormat, FortyEightKilohertzBecomesFortyFourPointOne) {
  for (const int channels : {2, 6}) {
    SCOPED_TRACE(channels);
    const fs::path folder = FreshTestFolder();
    // Each session has its own subfolder, so neither export touches the other's files.
    FormatSession wavSession(48000, channels, OutputFormat::Wav44k, folder / "wav");
    wavSession.Export();
    FormatSession oggSession(48000, channels, OutputFormat::Ogg44k, folder / "ogg");
    oggSession.Export();
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const Samples original = OfWavBytes(wavSession.WavPath(k));
      const Samples wav = OfWavBytes(ReadFileBytes(wavSession.Slice(k, "wav")));
      EXPECT_EQ(wav.rate, 44100);
      EXPECT_EQ(wav.channels, channels);
      // Adding half of 48000 rounds to the nearest frame: 24001 frames become 22050.92, so 22051.
      EXPECT_EQ(wav.Frames(), (original.Frames() * 44100 + 24000) / 48000);
      for (int channel = 0; channel < channels; ++channel) {
        // This channel holds 60 Hz, not the 1450 Hz the formula below would expect.
        if (channel == 3 && channels == 6) continue;
        // Shows that the samples were really converted: with only the rate in the header changed,
        // 1000 Hz would measure as 918.75 Hz.
        EXPECT_NEAR(FrequencyOf(wav.Channel(channel), 44100), 1000.0 + 150.0 * channel, 0.5) << "channel " << channel;
      }
      // The Ogg 44.1k slice holds the WAV 44.1k slice's samples.
      const Samples ogg = OfOggFile(oggSession.Slice(k, "ogg"));
      EXPECT_EQ(ogg.rate, 44100);
      EXPECT_EQ(ogg.Frames(), wav.Frames());
      EXPECT_GT(SignalToError(wav.Channel(0), ogg.Channel(0)), 20.0);
    }
  }
}

TEST(OutputFormat, AtFortyFourPointOneTheFormatsWithoutRateChangeNothing) {
  FormatSession session(44100, 2, OutputFormat::Wav44k);
  session.Export();
  // Whole files are compared, header included.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ReadFileBytes(session.Slice(k, "wav")), session.WavPath(k)) << k;
}

// Past about 200 kHz the Vorbis encoder has no setup: every slice fails, an
// older file of its name goes, and the notice says so.
TEST(OutputFormat, ARateTheEncoderRefusesWritesNoFileAndSaysSo) {
  FormatSession session(384000, 1, OutputFormat::Ogg);
  // Stands for a slice of an earlier export; the failed export must remove it, as the last line
  // checks.
  WriteFileBytes(session.Slice(0, "ogg"), {1, 2, 3});
  session.Export();
  // An ASSERT, because the next line reads the second dialog.
  ASSERT_EQ(session.dialogs.shown.size(), 2u);
  EXPECT_EQ(session.dialogs.shown[1].text.rfind("4個のファイルを書き込めませんでした。", 0), 0u)
      << session.dialogs.shown[1].text;
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(fs::exists(session.Slice(k, "ogg"))) << k;
}

TEST(OutputFormat, KeyOGoesRoundTheFourFormats) {
  Session session;
  EXPECT_EQ(OutputFormatLabel(session.Editor().output), "WAV");
  // The fourth press comes back to the format the session started with.
  const char* labels[] = {"WAV 44.1k", "OGG q5", "OGG 44.1k", "WAV"};
  for (const char* label : labels) {
    session.Tap(key::O);
    EXPECT_EQ(OutputFormatLabel(session.Editor().output), label);
  }
  // The quality is written without needless zeros: q5 above, q7.5 here.
  session.Editor().output.oggQuality = 7.5;
  session.Editor().output.format = OutputFormat::Ogg;
  EXPECT_EQ(OutputFormatLabel(session.Editor().output), "OGG q7.5");
}

}  // namespace

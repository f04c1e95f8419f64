// FLAC, AIFF and MP3 sounds load into the same record as WAV: built in code
// here, and (on Linux) made and decoded by Debian's reference tools, whose
// decoded WAV must load to exactly the same record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/encoded_fixtures.h"
#include "fixtures/wav_fixtures.h"
#include "sound/sound_loader.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Value form of 16-bit samples: each value followed by a 0 entry.
std::vector<std::int32_t> ValueForm(const std::vector<std::int32_t>& samples) {
  // Two entries go in for each sample, so {-1, 5} becomes {-1, 0, 5, 0}. The expected entry count
  // of a record is therefore twice its number of samples over all channels.
  std::vector<std::int32_t> entries;
  for (std::int32_t s : samples) entries.insert(entries.end(), {s, 0});
  return entries;
}

// A hit of noise over a tone, in `bits`-bit integers: something for every encoder to work on.
std::vector<std::int32_t> HitSamples(int channels, long frames, int bits) {
  // The seed is fixed and nothing else is random, so each call with the same arguments gives the
  // same samples. A failing encoder case can be repeated, and two streams encoded from equal calls
  // start from equal input.
  std::vector<std::int32_t> samples;
  std::uint32_t noise = 12345;
  // The largest positive value at this depth: 32767 for 16 bits, 8388607 for 24.
  const double full = std::ldexp(1.0, bits - 1) - 1.0;
  for (long f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      // Unsigned arithmetic wraps modulo 2^32, which this generator relies on; a signed type would
      // overflow. It advances once per channel, so the channels of one frame get different noise.
      noise = noise * 1664525u + 1013904223u;
      // The decay starts again every 11025 frames, falling from 1 to about 0.004 before the next
      // hit, so the encoders meet both loud attacks and near-plain tone.
      const double decay = std::exp(-static_cast<double>(f % 11025) / 2000.0);
      // The upper half of the noise word is scaled to -1 up to just under 1. Noise and tone
      // together stay within 0.5 + 0.3 = 0.8 of full scale, so nothing needs clipping: at 16 bits
      // the peak is at most about 26214. The tone's pitch rises with the channel number, which
      // makes swapped channels show.
      const double v = 0.5 * decay * (static_cast<double>(noise >> 16) / 32768.0 - 1.0) +
                       0.3 * std::sin(0.03 * static_cast<double>(f) * (1 + c));
      samples.push_back(static_cast<std::int32_t>(std::lround(v * full)));
    }
  }
  return samples;
}

std::vector<std::uint8_t> BigEndianBytes(const std::vector<std::int32_t>& samples, int width) {
  std::vector<std::uint8_t> bytes;
  // The cast to unsigned keeps the two's complement pattern, and the top byte goes first. With
  // width 3, the sample 256 gives 00 01 00 and -8388608 gives 80 00 00. Bytes above the width are
  // dropped, so a sample must fit in it.
  for (std::int32_t s : samples)
    for (int b = width - 1; b >= 0; --b) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(s) >> (8 * b)));
  return bytes;
}

SoundLoadResult LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const fs::path file = FreshTestFolder() / name;
  // A failed write is only recorded, since the fatal ASSERT macros cannot be used in a function
  // that returns a value.
  EXPECT_TRUE(WriteFileBytes(file, bytes));
  return LoadSound(file.string());
}

// A sound whose bytes are put together in code, with the record it must load to. The values leave
// out the 0 entries, which the test adds through ValueForm.
struct BuiltCase {
  const char* name;
  std::string fileName;
  std::vector<std::uint8_t> file;
  std::int32_t channels;
  std::int32_t sampleRate;
  std::vector<std::int32_t> values;  // 16-bit, interleaved
};

// The stream with the frame count its STREAMINFO announces (36 bits from
// byte 21's low half on) raised to 2^29 - 1, as many frames as a stereo
// record could count: a header that lies (the fuzz target found the load
// reserving 8 GiB for one of 142 bytes).
std::vector<std::uint8_t> OverstatingItsLength(std::vector<std::uint8_t> flac) {
  // Bytes 21 to 25 are changed below, so a shorter stream is handed back as it is. An empty one
  // stays empty and is caught by the check at the start of the LoadBuilt test.
  if (flac.size() < 26) return flac;
  // The upper half of this byte belongs to the bits per sample and must survive; only the top four
  // bits of the frame count are cleared.
  flac[21] &= 0xF0;
  // With the three bytes after it, this makes the count 0x1FFFFFFF.
  flac[22] = 0x1F;
  for (int i = 23; i < 26; ++i) flac[i] = 0xFF;
  return flac;
}

std::vector<BuiltCase> BuiltCases() {
  // Both ends of the 16-bit range and small values of either sign. The same six values serve as
  // three stereo frames or six mono ones.
  const std::vector<std::int32_t> sixteen = {-1, -32768, 32767, 1, 1000, -1000};
  // 24-bit samples whose low bytes must be dropped towards minus infinity.
  const std::vector<std::int32_t> wide = {-1, -8388608, 8388607, 255, 256, -257};
  // Each 24-bit value divided by 256 and rounded down: 255 gives 0, 256 gives 1, -1 stays -1 and
  // -257 gives -2. Rounding toward zero would turn the last two into 0 and -1.
  const std::vector<std::int32_t> wideTop = {-1, -32768, 32767, 0, 1, -2};
  // Widening multiplies by 256, so -128 becomes -32768 and 127 becomes 32512, not 32767.
  const std::vector<std::int32_t> eight = {-128, 0, 127, -1};
  std::vector<std::uint8_t> floats;
  for (float f : {1.0f, -1.0f, 0.5f, -0.25f}) {
    std::uint32_t bits;
    // Copies the bit pattern, so that the shifts below can take it apart top byte first: 0.5 is
    // 0x3F000000 and gives 3F 00 00 00.
    std::memcpy(&bits, &f, 4);
    for (int b = 3; b >= 0; --b) floats.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
  }
  std::vector<std::uint8_t> littleEndian;
  // Low byte first, for the AIFC case with the sowt encoding: 1000 is 0x03E8 and gives E8 03.
  for (std::int32_t s : sixteen) littleEndian.insert(littleEndian.end(), {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8)});
  // The expected values hold the rules. A FLAC stream named .wav still loads as FLAC. The shorter
  // of the announced length and the data there wins: two stereo frames announced over three keep
  // the first four values, while a hundred announced over three keep all six. Floats scale by
  // 32768 and are held to the 16-bit range, so 1.0 gives 32767 and -1.0 gives -32768.
  return {
      {"Flac16Stereo", "kick.flac", EncodeFlac(2, 44100, 16, sixteen), 2, 44100, sixteen},
      {"Flac24MonoKeepsTheTop16Bits", "pad.flac", EncodeFlac(1, 96000, 24, wide), 1, 96000, wideTop},
      {"Flac8IsWidened", "lo.flac", EncodeFlac(1, 8000, 8, eight), 1, 8000, {-32768, 0, 32512, -256}},
      {"FlacNamedWav", "kick.wav", EncodeFlac(2, 48000, 16, sixteen), 2, 48000, sixteen},
      {"FlacOverstatingItsLengthGivesWhatItHolds", "lie.flac", OverstatingItsLength(EncodeFlac(2, 44100, 16, sixteen)), 2,
       44100, sixteen},
      {"Aiff16Stereo", "kick.aiff",
       FormAiff("AIFF", {{"COMM", CommonBody(2, 3, 16, 44100)}, {"SSND", SoundBody(BigEndianBytes(sixteen, 2))}}), 2, 44100,
       sixteen},
      {"Aiff24MonoKeepsTheTop16Bits", "pad.aif",
       FormAiff("AIFF", {{"COMM", CommonBody(1, 6, 24, 22050)}, {"SSND", SoundBody(BigEndianBytes(wide, 3))}}), 1, 22050,
       wideTop},
      {"Aiff8IsSigned", "lo.aiff",
       FormAiff("AIFF", {{"COMM", CommonBody(1, 4, 8, 11025)}, {"SSND", SoundBody(BigEndianBytes(eight, 1))}}), 1, 11025,
       {-32768, 0, 32512, -256}},
      {"AiffChunksInAnyOrderWithPaddingAndOffset", "odd.aiff",
       FormAiff("AIFF", {{"SSND", SoundBody(BigEndianBytes(sixteen, 2), 3)}, {"NAME", {'x'}},
                         {"COMM", CommonBody(1, 6, 16, 32000)}}),
       1, 32000, sixteen},
      {"AiffCutToTheFramesAnnounced", "short.aiff",
       FormAiff("AIFF", {{"COMM", CommonBody(2, 2, 16, 44100)}, {"SSND", SoundBody(BigEndianBytes(sixteen, 2))}}), 2, 44100,
       {-1, -32768, 32767, 1}},
      {"AiffCutToTheBytesThere", "long.aiff",
       FormAiff("AIFF", {{"COMM", CommonBody(2, 100, 16, 44100)}, {"SSND", SoundBody(BigEndianBytes(sixteen, 2))}}), 2, 44100,
       sixteen},
      {"AifcLittleEndian", "le.aifc",
       FormAiff("AIFC", {{"COMM", CommonBody(2, 3, 16, 44100, "sowt")}, {"SSND", SoundBody(littleEndian)}}), 2, 44100,
       sixteen},
      {"AifcFloat", "f.aifc",
       FormAiff("AIFC", {{"COMM", CommonBody(1, 4, 32, 48000, "fl32")}, {"SSND", SoundBody(floats)}}), 1, 48000,
       {32767, -32768, 16384, -8192}},
  };
}

class LoadBuilt : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(LoadBuilt, GivesSixteenBitValueForm) {
  const BuiltCase& c = GetParam();
  // Checked before loading, so that a fixture without bytes fails here and not as a load error.
  ASSERT_FALSE(c.file.empty());
  const SoundLoadResult result = LoadBytes(c.file, c.fileName);
  ASSERT_EQ(result.error, SoundLoadError::None);
  // Fatal, because the clip is dereferenced from here on.
  ASSERT_TRUE(result.clip);
  EXPECT_EQ(result.clip->channels, c.channels);
  EXPECT_EQ(result.clip->sampleRate, c.sampleRate);
  EXPECT_EQ(result.clip->bitsPerSample, 16);
  const std::vector<std::int32_t> expected = ValueForm(c.values);
  EXPECT_EQ(result.clip->entryCount, static_cast<std::int32_t>(expected.size()));
  // Only the first entryCount entries are compared; the vector itself may be longer than the part
  // in use.
  EXPECT_EQ(std::vector<std::int32_t>(result.clip->entries.begin(), result.clip->entries.begin() + result.clip->entryCount),
            expected);
}

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, LoadBuilt, ::testing::ValuesIn(BuiltCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that must not load, with the error that has to be reported for it.
struct RefusedCase {
  const char* name;
  std::string fileName;
  std::vector<std::uint8_t> file;
  SoundLoadError error;
};

std::vector<RefusedCase> RefusedCases() {
  // Long enough that the middle byte of the encoded stream lies in the audio frames, well past the
  // header.
  const std::vector<std::int32_t> samples = HitSamples(2, 20000, 16);
  std::vector<std::uint8_t> damaged = EncodeFlac(2, 44100, 16, samples);
  if (!damaged.empty()) damaged[damaged.size() / 2] ^= 0x5A;  // inside a frame: its CRC fails
  std::vector<std::uint8_t> cutHeader = EncodeFlac(2, 44100, 16, samples);
  // Leaves the 4-byte marker, the 4-byte block header and 12 of the 34 bytes of STREAMINFO.
  cutHeader.resize(20);
  // Two big-endian 16-bit mono frames, 1 and 2, matching the two frames the COMM chunks announce.
  const std::vector<std::uint8_t> pcm = {0, 1, 0, 2};
  // The last two rows differ in what a name can do: .mp3 over unreadable bytes is reported as a
  // refused MP3, while .flac over unknown bytes is reported as an unknown format.
  return {
      {"DamagedFlacFrame", "bad.flac", damaged, SoundLoadError::FlacRefused},
      {"FlacCutInItsHeader", "cut.flac", cutHeader, SoundLoadError::FlacRefused},
      {"AiffWithoutSoundChunk", "a.aiff", FormAiff("AIFF", {{"COMM", CommonBody(1, 2, 16, 44100)}}),
       SoundLoadError::MissingAiffChunk},
      {"AiffWithoutCommonChunk", "a.aiff", FormAiff("AIFF", {{"SSND", SoundBody(pcm)}}), SoundLoadError::MissingAiffChunk},
      {"AiffOfNoChannels", "a.aiff", FormAiff("AIFF", {{"COMM", CommonBody(0, 2, 16, 44100)}, {"SSND", SoundBody(pcm)}}),
       SoundLoadError::BadFormat},
      {"AiffOfRateZero", "a.aiff", FormAiff("AIFF", {{"COMM", CommonBody(1, 2, 16, 0)}, {"SSND", SoundBody(pcm)}}),
       SoundLoadError::BadFormat},
      {"AifcCompressed", "a.aifc",
       FormAiff("AIFC", {{"COMM", CommonBody(1, 2, 16, 8000, "ulaw")}, {"SSND", SoundBody(pcm)}}),
       SoundLoadError::UnsupportedEncoding},
      {"Mp3NameOverNoise", "noise.mp3", std::vector<std::uint8_t>(3000, 0x00), SoundLoadError::Mp3Refused},
      {"NothingKnownUnderAnyName", "noise.flac", std::vector<std::uint8_t>(64, 0x11), SoundLoadError::UnknownFormat},
  };
}

class LoadRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LoadRefused, GivesNoClipAndSaysWhy) {
  const RefusedCase& c = GetParam();
  const SoundLoadResult result = LoadBytes(c.file, c.fileName);
  // Both are checked, since a refusal must give an error and no partly filled clip.
  EXPECT_FALSE(result.clip);
  EXPECT_EQ(result.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadRefused, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32

// Debian's reference tools make a sound from a WAV written here, and decode
// it again into a WAV; both files must load to the same record.
struct ReferenceCase {
  const char* name;
  int channels;
  long rate;
  int bits;
  std::string soundName;  // what the made file is called
  std::string make;       // the command making SOUND from SOURCE (a WAV)
  std::string decode;     // the reference decoder's command from SOUND to REFERENCE (a WAV)
  bool sameLength;        // the decoded sound is as long as the source (lossless, or gapless MP3)
};

std::string Filled(std::string line, const fs::path& source, const fs::path& sound, const fs::path& reference) {
  // Every occurrence is replaced, and each search starts again from the front of the line, so a
  // path must not contain any of the three words in capitals or the loop would not end. SOUND.raw
  // turns into the quoted path followed by .raw, which the shell joins into one name.
  for (const auto& [key, path] : {std::pair<std::string, fs::path>{"SOURCE", source}, {"SOUND", sound}, {"REFERENCE", reference}})
    for (std::size_t at; (at = line.find(key)) != std::string::npos;) line.replace(at, key.size(), ShellQuoted(path));
  return line;
}

std::vector<ReferenceCase> ReferenceCases() {
  const std::string flacDecode = "flac -s -d -f -o REFERENCE SOUND";
  const std::string mpg123Decode = "mpg123 -q -w REFERENCE SOUND";
  const std::string soxDecode = "sox SOUND REFERENCE";
  // In the tagged FLAC case printf writes a 10-byte ID3 header whose size field is octal 012, that
  // is 10, matching the ten zero bytes after it; the FLAC stream starts at byte 20. The float AIFC
  // is decoded to a float WAV, which leaves the step to 16 bits to the loader for both files. The
  // MP3 behind junk is held only to the reference decoder's length, not the source's.
  return {
      {"Flac16Stereo", 2, 44100, 16, "kick.flac", "flac -s -f -o SOUND SOURCE", flacDecode, true},
      {"Flac24Mono", 1, 48000, 24, "pad.flac", "flac -s -f -8 -o SOUND SOURCE", flacDecode, true},
      {"Flac24StereoUnderAJapaneseName", 2, 96000, 24, "ドラム ループ.flac", "flac -s -f -o SOUND SOURCE", flacDecode, true},
      {"FlacAfterAnId3Tag", 2, 44100, 16, "tagged.flac",
       "flac -s -f -o SOUND.raw SOURCE && { printf 'ID3\\003\\000\\000\\000\\000\\000\\012'; head -c 10 /dev/zero; "
       "cat SOUND.raw; } >SOUND",
       flacDecode, true},
      {"Aiff16Stereo", 2, 44100, 16, "kick.aiff", "sox SOURCE SOUND", soxDecode, true},
      {"Aiff24Mono", 1, 48000, 24, "pad.aif", "sox SOURCE SOUND", soxDecode, true},
      {"AifcFloat", 2, 44100, 16, "float.aifc", "sox SOURCE -e floating-point -b 32 -t aifc SOUND",
       "sox SOUND -e floating-point -b 32 REFERENCE", true},
      {"Mp3At192kStereo", 2, 44100, 16, "loop.mp3", "lame --quiet -b 192 SOURCE SOUND", mpg123Decode, true},
      {"Mp3At64kMono", 1, 22050, 16, "hit.mp3", "lame --quiet -m m -b 64 SOURCE SOUND", mpg123Decode, true},
      {"Mp3WithAnId3TagUnderAnotherName", 2, 44100, 16, "take.dat",
       "lame --quiet -b 128 --add-id3v2 --tt Take SOURCE SOUND", mpg123Decode, true},
      {"Mp3AfterJunkNamedInCapitals", 2, 32000, 16, "LOOP.MP3",
       "lame --quiet -b 96 SOURCE SOUND.raw && { head -c 417 /dev/zero; cat SOUND.raw; } >SOUND", mpg123Decode, false},
  };
}

bool ToolsThere() {
  return std::system("command -v flac sox lame mpg123 >/dev/null 2>&1") == 0;
}

std::vector<std::uint8_t> SourceWav(const ReferenceCase& c, long frames) {
  const std::vector<std::int32_t> samples = HitSamples(c.channels, frames, c.bits);
  std::vector<std::uint8_t> data;
  // WAV stores the low byte first, the reverse of BigEndianBytes. A 24-bit sample gives its three
  // low bytes, which still carry the sign.
  for (std::int32_t s : samples)
    for (int b = 0; b < c.bits / 8; ++b) data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(s) >> (8 * b)));
  // Format 1 is plain integer PCM.
  return RiffWave({{"fmt ", FormatBody(1, static_cast<std::uint16_t>(c.channels), static_cast<std::uint32_t>(c.rate),
                                       static_cast<std::uint16_t>(c.bits))},
                   {"data", data}});
}

class LoadAgainstReference : public ::testing::TestWithParam<ReferenceCase> {};

// The source WAV is encoded by one tool and decoded by the reference tool, then the encoded file
// and the decoded WAV both go through LoadSound. The test thus compares our decoding with the
// reference decoder's and relies on WAV loading being right.
TEST_P(LoadAgainstReference, GivesTheReferenceDecodersRecord) {
  const ReferenceCase& c = GetParam();
  ASSERT_TRUE(ToolsThere()) << "flac, sox, lame and mpg123 are missing: scripts/install_deps.sh scripts/packages-test.txt";
  const fs::path folder = FreshTestFolder();
  const fs::path source = folder / "source.wav";
  // The char8_t pointer makes the path constructor read the name as UTF-8, which the Japanese file
  // name needs.
  const fs::path sound = folder / fs::path(reinterpret_cast<const char8_t*>(c.soundName.c_str()));
  const fs::path reference = folder / "reference.wav";
  // One and a half seconds: 66150 frames at 44100 Hz, enough for six hits of the decaying noise.
  const long frames = c.rate * 3 / 2;
  ASSERT_TRUE(WriteFileBytes(source, SourceWav(c, frames)));
  // Fatal, as the decoder has nothing to read if this step fails. Each tool gets its own log in
  // the test's folder.
  ASSERT_TRUE(RunTool(Filled(c.make, source, sound, reference), folder / "make.log")) ;
  ASSERT_TRUE(RunTool(Filled(c.decode, source, sound, reference), folder / "decode.log"));

  const SoundLoadResult ours = LoadSound(sound.string());
  const SoundLoadResult theirs = LoadSound(reference.string());
  ASSERT_EQ(ours.error, SoundLoadError::None);
  ASSERT_EQ(theirs.error, SoundLoadError::None);
  EXPECT_EQ(ours.clip->channels, c.channels);
  EXPECT_EQ(ours.clip->sampleRate, theirs.clip->sampleRate);
  EXPECT_EQ(ours.clip->channels, theirs.clip->channels);
  // Fatal, because the loop below indexes both records by our count.
  ASSERT_EQ(ours.clip->entryCount, theirs.clip->entryCount);
  if (c.sameLength) {
    EXPECT_EQ(ours.clip->FrameCount(), frames) << "gapless: as long as what was encoded";
  }
  // Keeps the index of the first differing entry, or -1 if there is none, so a bad decode gives
  // one failure and not thousands. For a stereo record, entry 10 is sample 5, which is the right
  // value of frame 2.
  std::int32_t firstDifference = -1;
  for (std::int32_t i = 0; i < ours.clip->entryCount && firstDifference < 0; ++i) {
    if (ours.clip->entries[i] != theirs.clip->entries[i]) firstDifference = i;
  }
  EXPECT_EQ(firstDifference, -1) << "of " << ours.clip->entryCount << " entries";
}

INSTANTIATE_TEST_SUITE_P(Tools, LoadAgainstReference, ::testing::ValuesIn(ReferenceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace

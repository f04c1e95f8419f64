/*
 * Writes small WAV and Ogg Vorbis files into a test folder, loads them with LoadSound, and
 * compares the clip or the error with what the file's bytes call for. Two parameterized tables
 * cover WAV layouts that load and inputs that are refused; a third covers Ogg files. Clips are
 * expected in value form, where each 16-bit sample takes two entries, the value and a 0, so entry
 * counts are twice the sample counts. Ogg clips also end with 8192 entries of silence, which WAV
 * clips do not have. The remaining tests deal with special files, damaged or misdescribed streams,
 * UTF-8 names and very large offsets.
 */
#include "sound/sound_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "fixtures/ogg_fixtures.h"
#include "fixtures/wav_fixtures.h"
#include "base/byte_file.h"
#include "base/file_system.h"
#include "sound/wav_writer.h"
#include "support/test_files.h"

namespace {

std::vector<std::uint8_t> FloatBytes(const std::vector<float>& values) {
  std::vector<std::uint8_t> bytes(values.size() * 4);
  std::memcpy(bytes.data(), values.data(), bytes.size());  // little-endian host
  return bytes;
}

// Value form of 16-bit samples: each value followed by a 0 entry.
std::vector<std::int32_t> ValueForm(const std::vector<std::int32_t>& samples) {
  std::vector<std::int32_t> entries;
  for (std::int32_t s : samples) {
    entries.push_back(s);
    entries.push_back(0);
  }
  return entries;
}

// Overwrites the size field in little-endian order and leaves the data itself alone, so header and
// contents disagree. It fits just the 44-byte header layout; with another chunk before the data,
// byte 40 would belong to something else.
std::vector<std::uint8_t> WithDataSize(std::vector<std::uint8_t> file, std::uint32_t size) {
  // The canonical layout's data size field sits at byte 40.
  for (int i = 0; i < 4; ++i) file[40 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return file;
}

// Two stereo frames that hold both ends of the 16-bit range and the values next to zero, so a
// sign, byte order or channel order mistake shows up.
const std::vector<std::uint8_t> kStereoData = Pcm16Bytes({-1, -32768, 32767, 1});
const std::vector<std::int32_t> kStereoValues = ValueForm({-1, -32768, 32767, 1});

// A WAV file and the clip it must load as. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct WavCase {
  const char* name;
  std::vector<std::uint8_t> file;
  std::int32_t channels;
  std::int32_t sampleRate;
  std::vector<std::int32_t> entries;
};

std::vector<WavCase> WavCases() {
  // The 16-byte format body followed by a 16-bit extension size of 0, the longer form that some
  // writers use.
  std::vector<std::uint8_t> format18 = FormatBody(1, 2, 44100, 16);
  format18.insert(format18.end(), {0, 0});
  // An INFO list with one comment of 9 bytes, the text and its terminator, then a pad byte to make
  // the length even. The text contains the letters "data", so a loader that searched for that id
  // instead of stepping from chunk to chunk by size would stop inside the list.
  std::vector<std::uint8_t> metadata = {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 9, 0, 0, 0};
  for (char c : std::string("Metadata")) metadata.push_back(static_cast<std::uint8_t>(c));
  metadata.insert(metadata.end(), {0, 0});
  // A data chunk left open, size 0, with its samples behind it.
  const auto unclosed = [](const std::vector<std::uint8_t>& behind) {
    // The samples are added after the RIFF file has been built, so no chunk size accounts for
    // them.
    auto file = RiffWave({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", {}}});
    file.insert(file.end(), behind.begin(), behind.end());
    return file;
  };
  // Bytes that spell an id but whose size runs past the file: samples, not a chunk.
  const std::vector<std::uint8_t> idLike = {'a', 'b', 'c', 'd', 0x00, 0x00, 0x00, 0x80};

  // Expected values follow from reducing each sample to 16 bits. Eight-bit samples are unsigned
  // around 128: 0xFF gives (255 - 128) * 256 = 32512. Wider integers keep their top 16 bits, so
  // bytes 12 34 56 give 0x5634. Floats are multiplied by 32768 and clamped: 0.5 gives 16384, while
  // 1.0 and 2.0 both give 32767. A data size of 0 means "read to the end" if what follows is no
  // chunk that fits the file, and an empty sound if a real chunk or nothing follows.
  return {
      {"Canonical16BitStereo", CanonicalWav(2, 44100, 16, kStereoData), 2, 44100, kStereoValues},
      {"EightBitMonoIsWidened", CanonicalWav(1, 8000, 8, {0x00, 0x80, 0xFF}), 1, 8000,
       {-32768, 0, 0, 0, 32512, 0}},
      {"ListChunkHoldingTaBeforeData",
       RiffWave({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"LIST", metadata}, {"data", kStereoData}}), 2, 44100,
       kStereoValues},
      {"JunkChunkBeforeFormat",
       RiffWave({{"JUNK", std::vector<std::uint8_t>(28, 0x61)}, {"fmt ", FormatBody(1, 2, 48000, 16)},
                 {"data", kStereoData}}),
       2, 48000, kStereoValues},
      {"OddSizedChunkIsPadded",
       RiffWave({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"odd ", {1, 2, 3}}, {"data", kStereoData}}), 2, 44100,
       kStereoValues},
      {"EighteenByteFormat", RiffWave({{"fmt ", format18}, {"data", kStereoData}}), 2, 44100, kStereoValues},
      {"ExtensibleSixteenBit", RiffWave({{"fmt ", ExtensibleFormatBody(1, 2, 44100, 16, 16)}, {"data", kStereoData}}),
       2, 44100, kStereoValues},
      {"ExtensibleTwentyFourBitKeepsTopSixteenBits",
       RiffWave({{"fmt ", ExtensibleFormatBody(1, 1, 96000, 24, 24)},
                 {"data", {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF}}}),
       1, 96000, ValueForm({-32768, 32767, 0x5634, -1})},
      {"ThirtyTwoBitInteger",
       RiffWave({{"fmt ", FormatBody(1, 1, 44100, 32)},
                 {"data", {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}}}),
       1, 44100, ValueForm({-32768, 32767, 1})},
      {"FloatIsScaledAndClamped",
       RiffWave({{"fmt ", FormatBody(3, 1, 44100, 32)}, {"data", FloatBytes({0.5f, -1.0f, 1.0f, 2.0f, -0.25f})}}),
       1, 44100, ValueForm({16384, -32768, 32767, 32767, -8192})},
      {"ExtensibleFloat",
       RiffWave({{"fmt ", ExtensibleFormatBody(3, 1, 44100, 32, 32)}, {"data", FloatBytes({0.5f})}}), 1, 44100,
       ValueForm({16384})},
      {"TruncatedDataGivesTheWholeSamplesThere",
       [] {
         auto file = CanonicalWav(2, 44100, 16, kStereoData);
         // Five of the eight data bytes remain while the header still announces eight. The first
         // frame takes four of them and the odd fifth byte is dropped.
         file.resize(file.size() - 3);
         return file;
       }(),
       2, 44100, ValueForm({-1, -32768})},
      {"HugeDataSizeInASmallFile", WithDataSize(CanonicalWav(2, 44100, 16, kStereoData), 0x7FFFFFFF), 2, 44100,
       kStereoValues},
      {"DataSizeZeroWithSamplesBehindReadsToTheEnd", WithDataSize(CanonicalWav(2, 44100, 16, kStereoData), 0), 2,
       44100, kStereoValues},
      {"DataSizeZeroWithFewerBytesBehindThanAChunkHeader", unclosed(Pcm16Bytes({5, -5})), 2, 44100, ValueForm({5, -5})},
      {"DataSizeZeroWithSamplesThatSpellAnId", unclosed(idLike), 2, 44100,
       ValueForm({'a' | 'b' << 8, 'c' | 'd' << 8, 0, -32768})},
      {"DataSizeZeroAtTheEndIsEmpty", unclosed({}), 2, 44100, {}},
      {"DataSizeZeroBeforeAnotherChunkIsEmpty",
       RiffWave({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", {}}, {"LIST", metadata}}), 2, 44100, {}},
      {"DataSizeZeroBeforeTheFormatIsEmpty", RiffWave({{"data", {}}, {"fmt ", FormatBody(1, 1, 22050, 16)}}), 1, 22050,
       {}},
      {"UnpairedLastByteIsDropped", CanonicalWav(1, 44100, 16, {0x01, 0x00, 0x7F}), 1, 44100, ValueForm({1})},
  };
}

// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// a dump of the whole file.
void PrintTo(const WavCase& c, std::ostream* out) { *out << c.name; }

class LoadWav : public ::testing::TestWithParam<WavCase> {};

TEST_P(LoadWav, GivesSixteenBitValueForm) {
  const WavCase& c = GetParam();
  const auto file = FreshTestFolder() / "sound.wav";
  WriteFileBytes(file, c.file);

  const SoundLoadResult result = LoadSound(file.string());
  // These two checks stop the test, since the clip is dereferenced next.
  ASSERT_EQ(result.error, SoundLoadError::None);
  ASSERT_TRUE(result.clip.has_value());
  const SoundClip& clip = *result.clip;
  EXPECT_EQ(clip.path, file.string());
  EXPECT_EQ(clip.channels, c.channels);
  EXPECT_EQ(clip.sampleRate, c.sampleRate);
  EXPECT_EQ(clip.bitsPerSample, 16);
  EXPECT_EQ(clip.entryCount, static_cast<std::int32_t>(c.entries.size()));
  // Compares the first entryCount entries, the stretch the clip declares as its sound.
  EXPECT_EQ(std::vector<std::int32_t>(clip.entries.begin(), clip.entries.begin() + clip.entryCount), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadWav, ::testing::ValuesIn(WavCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that must not load, and the error to report. The file name is part of the case because
// the extension can decide the error: the same noise is UnknownFormat as .wav and OggRefused as
// .ogg.
struct BadCase {
  const char* name;
  const char* fileName;
  std::vector<std::uint8_t> file;
  SoundLoadError error;
};

std::vector<BadCase> BadCases() {
  // The fixed seed gives the same noise on every run, so the bytes cannot by chance start with a
  // known signature on one run and not on another.
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(5000);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  // The cases separate errors that lie close together. A format chunk of 4 bytes is too short to
  // use and counts as missing. Zero channels, bits or rate is BadFormat, while 12 bits or format
  // tag 2 is well formed but UnsupportedEncoding. The rate 0x80000000 is 2147483648, one more than
  // a signed 32-bit integer holds, so it is RateTooHigh instead of turning negative.
  return {
      {"RandomBytes", "noise.wav", noise, SoundLoadError::UnknownFormat},
      {"RandomBytesNamedOgg", "noise.ogg", noise, SoundLoadError::OggRefused},
      {"EmptyFile", "empty.wav", {}, SoundLoadError::UnknownFormat},
      {"NoFormatChunk", "a.wav", RiffWave({{"data", kStereoData}}), SoundLoadError::MissingFormatChunk},
      {"ShortFormatChunk", "a.wav", RiffWave({{"fmt ", {1, 0, 2, 0}}, {"data", kStereoData}}),
       SoundLoadError::MissingFormatChunk},
      {"NoDataChunk", "a.wav", RiffWave({{"fmt ", FormatBody(1, 2, 44100, 16)}}), SoundLoadError::MissingDataChunk},
      {"NoChannels", "a.wav", CanonicalWav(0, 44100, 16, kStereoData), SoundLoadError::BadFormat},
      {"NoBits", "a.wav", CanonicalWav(2, 44100, 0, kStereoData), SoundLoadError::BadFormat},
      {"RateZero", "a.wav", CanonicalWav(2, 0, 16, kStereoData), SoundLoadError::BadFormat},
      {"RatePastInt32", "a.wav", CanonicalWav(2, 0x80000000u, 16, kStereoData), SoundLoadError::RateTooHigh},
      {"RateAllOnes", "a.wav", CanonicalWav(2, 0xFFFFFFFFu, 16, kStereoData), SoundLoadError::RateTooHigh},
      {"Adpcm", "a.wav", RiffWave({{"fmt ", FormatBody(2, 2, 44100, 4)}, {"data", kStereoData}}),
       SoundLoadError::UnsupportedEncoding},
      {"TwelveBits", "a.wav", CanonicalWav(1, 44100, 12, kStereoData), SoundLoadError::UnsupportedEncoding},
  };
}

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class LoadUnusable : public ::testing::TestWithParam<BadCase> {};

TEST_P(LoadUnusable, GivesNoClipAndSaysWhy) {
  const BadCase& c = GetParam();
  const auto file = FreshTestFolder() / c.fileName;
  WriteFileBytes(file, c.file);
  const SoundLoadResult result = LoadSound(file.string());
  EXPECT_FALSE(result.clip.has_value());
  EXPECT_EQ(result.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadUnusable, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSoundFile, OnlyARegularFileIsOpenedAndARefusalSaysWhy) {
  const auto folder = FreshTestFolder();
  // The skip comes before MakeFifo, and it leaves out the other paths as well, since all of them
  // share one table.
  if (!kSystemHasFifos) GTEST_SKIP() << "no FIFOs here";
  ASSERT_TRUE(MakeFifo(folder / "fifo.wav"));
  struct Case {
    std::filesystem::path path;
    SoundLoadError error;
    std::string reason;
  } cases[] = {
      {folder / "absent.wav", SoundLoadError::CannotOpen, "No such file or directory"},
      {folder, SoundLoadError::NotRegularFile, "not a regular file"},
      {folder / "fifo.wav", SoundLoadError::NotRegularFile, "not a regular file"},
      {"/dev/zero", SoundLoadError::NotRegularFile, "not a regular file"},
  };
  // Opening a FIFO for reading normally blocks until someone opens it for writing, so a loader
  // that opened first and checked the type later would hang the test. The watchdog has to exist
  // before the loop starts loading.
  FifoWatchdog watchdog(folder / "fifo.wav", 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const SoundLoadResult result = LoadSound(c.path.string());
    EXPECT_FALSE(result.clip.has_value());
    EXPECT_EQ(result.error, c.error);
    // The file result carries the reason in words, next to the loader's own error code.
    EXPECT_EQ(result.file.Reason(), c.reason);
  }
  EXPECT_FALSE(watchdog.Fired()) << "the load waited for a writer of the FIFO";
}

// An Ogg Vorbis file to generate. The name matters here too, since its extension need not match
// the contents.
struct OggCase {
  const char* fileName;
  int channels;
  long frames;
};

void PrintTo(const OggCase& c, std::ostream* out) { *out << c.fileName; }

class LoadOgg : public ::testing::TestWithParam<OggCase> {};

TEST_P(LoadOgg, DecodesAllFramesAndEndsWithSilence) {
  const OggCase c = GetParam();
  const auto file = FreshTestFolder() / c.fileName;
  ASSERT_TRUE(WriteOggVorbis(file, c.channels, 44100, c.frames));

  const SoundLoadResult result = LoadSound(file.string());
  ASSERT_EQ(result.error, SoundLoadError::None);
  const SoundClip& clip = *result.clip;
  EXPECT_EQ(clip.channels, c.channels);
  EXPECT_EQ(clip.sampleRate, 44100);
  EXPECT_EQ(clip.bitsPerSample, 16);
  // Two entries per sample plus the silent tail: 30000 stereo frames give 120000 + 8192 = 128192
  // entries.
  EXPECT_EQ(clip.entryCount, c.frames * c.channels * 2 + 8192);
  // The tail is a fixed number of entries, not of frames. Its 8192 entries are 4096 samples, which
  // make 2048 frames in stereo and 4096 in mono.
  EXPECT_EQ(clip.FrameCount(), c.frames + 4096 / c.channels);

  bool heard = false;
  // Steps by 2 to visit the values and skip the 0 entries between them, and stops before the tail.
  // Lossy coding rules out an exact comparison, so a clearly loud sample is enough.
  for (std::int32_t i = 0; i < clip.entryCount - 8192; i += 2) heard = heard || clip.entries[i] > 4000;
  EXPECT_TRUE(heard) << "the sine should come through";
  for (std::int32_t i = clip.entryCount - 8192; i < clip.entryCount; ++i) ASSERT_EQ(clip.entries[i], 0) << i;
  // Odd entries are the second half of each pair and must be 0 in the decoded part as well as in
  // the tail.
  for (std::int32_t i = 1; i < clip.entryCount; i += 2) ASSERT_EQ(clip.entries[i], 0) << i;
}

// LOUD.OGG checks an upper-case extension, and disguised.wav holds Ogg data under a WAV name, so
// the contents must decide how it is read.
INSTANTIATE_TEST_SUITE_P(Files, LoadOgg,
                         ::testing::Values(OggCase{"stereo.ogg", 2, 30000}, OggCase{"mono.ogg", 1, 12345},
                                           OggCase{"LOUD.OGG", 2, 5000}, OggCase{"disguised.wav", 1, 4000}),
                         [](const auto& info) {
                           std::string name = info.param.fileName;
                           // Test names may not contain a dot, so stereo.ogg becomes stereo_ogg.
                           for (char& ch : name) ch = ch == '.' ? '_' : ch;
                           return name;
                         });

TEST(LoadSoundFile, WavNamedOggIsReadAsWav) {
  const auto file = FreshTestFolder() / "loop.ogg";
  WriteFileBytes(file, CanonicalWav(2, 44100, 16, kStereoData));
  const SoundLoadResult result = LoadSound(file.string());
  ASSERT_EQ(result.error, SoundLoadError::None);
  // The whole entry vector is compared, which also shows that no silent tail is added to a WAV
  // with an Ogg name.
  EXPECT_EQ(std::vector<std::int32_t>(result.clip->entries.begin(), result.clip->entries.end()), kStereoValues);
}

TEST(LoadSoundFile, LoadWriteLoadRoundTrip) {
  const auto folder = FreshTestFolder();
  std::vector<std::int16_t> samples;
  // Steps of 37 from the lowest value cover the 16-bit range. From i = 1772 on the sum passes
  // 32767 and the cast wraps it to the negative end.
  for (int i = 0; i < 2002; ++i) samples.push_back(static_cast<std::int16_t>(i * 37 - 32768));
  WriteFileBytes(folder / "in.wav", CanonicalWav(2, 44100, 16, Pcm16Bytes(samples)));

  const SoundLoadResult first = LoadSound((folder / "in.wav").string());
  ASSERT_TRUE(first.clip.has_value());
  ASSERT_TRUE(WriteWav(*first.clip, (folder / "out.wav").string()).Ok());
  const SoundLoadResult second = LoadSound((folder / "out.wav").string());
  ASSERT_TRUE(second.clip.has_value());

  // The writer keeps the largest multiple of 4 below the entry count.
  ASSERT_EQ(second.clip->entryCount, 4000);
  EXPECT_EQ(second.clip->channels, 2);
  EXPECT_EQ(second.clip->sampleRate, 44100);
  // The second clip sets the length of the comparison. The first has 4004 entries, and its last
  // stereo frame was not written.
  EXPECT_TRUE(std::equal(second.clip->entries.begin(), second.clip->entries.end(), first.clip->entries.begin()));
}

}  // namespace

namespace {

TEST(LoadSoundFile, DamagedOggStillLoadsAtItsAnnouncedLength) {
  const auto file = FreshTestFolder() / "damaged.ogg";
  const long frames = 44100 * 20;  // long enough for many pages, so the damage costs one
  ASSERT_TRUE(WriteOggVorbis(file, 2, 44100, frames));
  std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  // Overwrites 200 bytes in the middle, far from the Vorbis headers at the start, without which
  // nothing could be decoded. The file keeps its size.
  for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 200; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  WriteFileBytes(file, bytes);

  const SoundLoadResult result = LoadSound(file.string());
  ASSERT_EQ(result.error, SoundLoadError::None);
  // The lost stretch is made up with silence at the end, as far as the stream announced.
  EXPECT_EQ(result.clip->entryCount, frames * 4 + 8192);
}

}  // namespace

namespace {

TEST(LoadSoundFile, OggThatDecodesPastItsAnnouncedLengthKeepsEverything) {
  const auto file = FreshTestFolder() / "understated.ogg";
  const long frames = 88200;
  ASSERT_TRUE(WriteOggVorbis(file, 2, 44100, frames));
  // Lowers the announced length by 20000 frames and leaves the audio in place: 88200 - 20000 =
  // 68200.
  ASSERT_TRUE(UnderstateOggLength(file, 20000));

  const SoundLoadResult result = LoadSound(file.string());
  ASSERT_EQ(result.error, SoundLoadError::None);
  const SoundClip& clip = *result.clip;
  // Announced: 68,200 frames. What decodes is close to all 88,200, and all of it is kept.
  EXPECT_GT(clip.FrameCount(), 68200 + 2048 + 15000);
  EXPECT_LE(clip.FrameCount(), frames + 2048);
  for (std::int32_t i = clip.entryCount - 8192; i < clip.entryCount; ++i) ASSERT_EQ(clip.entries[i], 0) << i;
}

}  // namespace

namespace {

// A name in UTF-8 (as the command line and drops give it) opens on every
// system, for WAV and for Ogg Vorbis, which its decoder reads through the
// same file calls.
TEST(LoadSoundFile, JapaneseNamesLoadAsWavAndAsOgg) {
  const auto folder = FreshTestFolder();
  // Escaped bytes keep the name the same whatever encoding the compiler assumes for the source.
  const std::string base = Utf8FromPath(folder) + "/\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0_\xE9\x9F\xB3";
  ASSERT_TRUE(WriteWholeFile(base + ".wav", CanonicalWav(2, 44100, 16, kStereoData)).Ok());
  const SoundLoadResult wav = LoadSound(base + ".wav");
  ASSERT_EQ(wav.error, SoundLoadError::None);
  EXPECT_EQ(std::vector<std::int32_t>(wav.clip->entries.begin(), wav.clip->entries.end()), kStereoValues);

  // The fixture takes a path and LoadSound takes UTF-8 text, so the name is converted here and
  // passed unchanged below.
  ASSERT_TRUE(WriteOggVorbis(PathFromUtf8(base + ".ogg"), 1, 22050, 3000));
  const SoundLoadResult ogg = LoadSound(base + ".ogg");
  ASSERT_EQ(ogg.error, SoundLoadError::None);
  EXPECT_EQ(ogg.clip->FrameCount(), 3000 + 4096);
}

// Offsets past 2 GiB (where a 32-bit `long` would wrap, as on Windows): a
// 3 GiB JUNK chunk, left as a hole in the file, before the format and data.
TEST(LoadSoundFile, ChunksPastTwoGibibytesAreFound) {
  const std::string path = Utf8FromPath(FreshTestFolder() / "far.wav");
  const std::vector<std::uint8_t> canonical = CanonicalWav(2, 44100, 16, kStereoData);
  // Skips the 12 bytes of "RIFF", size and "WAVE", because the test writes its own.
  const std::vector<std::uint8_t> chunks(canonical.begin() + 12, canonical.end());  // fmt and data
  constexpr std::uint32_t kJunk = 3u << 30;
  // The RIFF size stays 0, so the load also has to work without a true total size.
  std::vector<std::uint8_t> head = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'J', 'U', 'N', 'K'};
  for (int shift = 0; shift < 32; shift += 8) head.push_back(static_cast<std::uint8_t>(kJunk >> shift));
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(head.data(), 1, head.size(), file), head.size());
  // Moves past the 20 header bytes and the chunk's 3221225472 bytes without writing them. The
  // chunk size is even, so no pad byte follows it.
  ASSERT_EQ(Seek64(file, static_cast<std::int64_t>(head.size()) + kJunk, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(chunks.data(), 1, chunks.size(), file), chunks.size());
  ASSERT_EQ(std::fclose(file), 0);

  const SoundLoadResult result = LoadSound(path);
  // Removed before the first check on the result, so that a failed assertion does not leave a file
  // of 3 GiB behind. The clip is already in memory.
  std::filesystem::remove(PathFromUtf8(path));
  ASSERT_EQ(result.error, SoundLoadError::None);
  EXPECT_EQ(std::vector<std::int32_t>(result.clip->entries.begin(), result.clip->entries.end()), kStereoValues);
}

}  // namespace

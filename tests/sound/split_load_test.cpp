// Loads split over several threads against the same loads on one thread:
// the records must match entry for entry, across block and part boundaries,
// odd lengths, damaged streams and failed reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fixtures/ogg_fixtures.h"
#include "fixtures/wav_fixtures.h"
#include "sound/ogg_memory.h"
#include "sound/ogg_parts.h"
#include "sound/sound_loader.h"
#include "sound/wav_reader.h"
#include "support/test_files.h"

namespace {

// The plain load that each split load is measured against.
LoadSplit OneThread() {
  LoadSplit split;
  split.allowed = false;
  return split;
}

// Every load split, however small, in uneven steps.
LoadSplit Split(int parts, std::size_t step) {
  LoadSplit split;
  split.allowed = true;
  // A threshold of zero lets even the smallest case be split. The steps passed in are often odd,
  // such as 4099 or 5003, and so no multiple of the two entries that a sample takes up.
  split.fromEntries = 0;
  split.stepEntries = step;
  split.parts = parts;
  return split;
}

// An assertion that fails in here leaves only this helper, not the test that called it. Two loads
// that fail with the same error count as equal, so callers that expect a clip check the plain
// result first. The size of the vector is compared as well as entryCount, so surplus entries in
// one of them also count as a difference.
void ExpectSameRecord(const SoundLoadResult& split, const SoundLoadResult& plain) {
  ASSERT_EQ(split.error, plain.error);
  ASSERT_EQ(split.clip.has_value(), plain.clip.has_value());
  if (!plain.clip) return;
  EXPECT_EQ(split.clip->sampleRate, plain.clip->sampleRate);
  EXPECT_EQ(split.clip->channels, plain.clip->channels);
  EXPECT_EQ(split.clip->bitsPerSample, plain.clip->bitsPerSample);
  ASSERT_EQ(split.clip->entryCount, plain.clip->entryCount);
  ASSERT_EQ(split.clip->entries.size(), plain.clip->entries.size());
  for (std::size_t i = 0; i < plain.clip->entries.size(); ++i)
    ASSERT_EQ(split.clip->entries[i], plain.clip->entries[i]) << "entry " << i;
}

// The same seed gives the same bytes on each run, so a mismatch can be reproduced.
std::vector<std::uint8_t> NoiseBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

struct WavSplitCase {
  const char* name;
  std::uint16_t tag;
  std::uint16_t channels;
  std::uint16_t bits;
  std::size_t dataBytes;  // past the 1 MiB read block, most of them, and often odd
};

void PrintTo(const WavSplitCase& c, std::ostream* out) { *out << c.name; }

class SplitWav : public ::testing::TestWithParam<WavSplitCase> {};

TEST_P(SplitWav, GivesTheRecordOfAPlainLoad) {
  const WavSplitCase c = GetParam();
  // Random bytes read as floats include infinities, NaNs and huge values, so the split load must
  // convert those exactly as the plain one does.
  const std::vector<std::uint8_t> file =
      RiffWave({{"fmt ", FormatBody(c.tag, c.channels, 44100, c.bits)}, {"data", NoiseBytes(c.dataBytes, c.bits)}});
  const SoundLoadResult plain = ReadWav(file, OneThread());
  // Without this, two loads that fail alike would pass the comparison.
  ASSERT_EQ(plain.error, SoundLoadError::None);
  for (std::size_t step : {std::size_t{4099}, std::size_t{1} << 19}) {
    SCOPED_TRACE(step);
    ExpectSameRecord(ReadWav(file, Split(2, step)), plain);
  }
}

// The sizes are chosen around the boundaries: 1'048'577 is one byte past 1 MiB, and 1'048'583 is
// 131072 whole 64-bit values with 7 bytes left over. The 13-byte case holds three stereo frames
// and a spare byte, far less than a single step.
INSTANTIATE_TEST_SUITE_P(Formats, SplitWav,
                         ::testing::Values(WavSplitCase{"Pcm16Stereo", 1, 2, 16, 2'200'003},
                                           WavSplitCase{"Pcm8Mono", 1, 1, 8, 1'048'577},
                                           WavSplitCase{"Pcm24ThreeChannels", 1, 3, 24, 1'500'001},
                                           WavSplitCase{"Float32Stereo", 3, 2, 32, 1'100'003},
                                           WavSplitCase{"Float64Mono", 3, 1, 64, 1'048'583},
                                           WavSplitCase{"ShortPcm16", 1, 2, 16, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads fine up to `failAt`, then fails, as a file that goes away mid-load.
class FailingReader final : public ByteReader {
 public:
  FailingReader(std::span<const std::uint8_t> bytes, std::uint64_t failAt) : memory_(bytes), failAt_(failAt) {}
  // The full size is still reported, so the loader plans for all the data and meets the failure
  // only while reading.
  std::uint64_t Size() const override { return memory_.Size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    // A read that would pass the limit gives nothing at all, not the part before it: with a limit
    // of 2'000'000, 1'048'576 bytes from offset 1'000'000 fail, whereas a read ending exactly at
    // the limit succeeds.
    if (offset + into.size() > failAt_) {
      // This is never reset, so Failed() stays true even if a later read within the limit
      // succeeds.
      failed_ = true;
      return 0;
    }
    return memory_.ReadAt(offset, into);
  }
  bool Failed() const override { return failed_; }

 private:
  MemoryByteReader memory_;
  std::uint64_t failAt_;
  bool failed_ = false;
};

TEST(SplitWavLoad, ReadFailingMidwayEndsTheLoadAsOnOneThread) {
  const std::vector<std::uint8_t> file =
      RiffWave({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", NoiseBytes(3'000'000, 7)}});
  // Each load gets a reader of its own, because the failure flag set by the first load would still
  // be standing for the second.
  FailingReader plainReader(file, 2'000'000);
  FailingReader splitReader(file, 2'000'000);
  const SoundLoadResult plain = ReadWav(plainReader, OneThread());
  EXPECT_EQ(plain.error, SoundLoadError::CannotOpen);
  ExpectSameRecord(ReadWav(splitReader, Split(2, 4099)), plain);
}

struct OggSplitCase {
  const char* name;
  int channels;
  long frames;
  int parts;
};

void PrintTo(const OggSplitCase& c, std::ostream* out) { *out << c.name; }

class SplitOgg : public ::testing::TestWithParam<OggSplitCase> {};

TEST_P(SplitOgg, GivesTheRecordOfAPlainLoad) {
  const OggSplitCase c = GetParam();
  const auto file = FreshTestFolder() / "song.ogg";
  ASSERT_TRUE(WriteOggVorbis(file, c.channels, 44100, c.frames));
  const SoundLoadResult plain = LoadSound(file.string(), OneThread());
  ASSERT_EQ(plain.error, SoundLoadError::None);
  ExpectSameRecord(LoadSound(file.string(), Split(c.parts, 5003)), plain);
}

// The last case divides 3000 frames among four parts, about 750 each, to cover parts too short for
// the overlap between neighbours.
INSTANTIATE_TEST_SUITE_P(Streams, SplitOgg,
                         ::testing::Values(OggSplitCase{"StereoInTwo", 2, 60000, 2},
                                           OggSplitCase{"MonoInThree", 1, 50001, 3},
                                           OggSplitCase{"ThreeChannelsInFour", 3, 40000, 4},
                                           OggSplitCase{"PartsShorterThanTheirOverlap", 2, 3000, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage at a given fraction of the file, in the first part or a later one.
class SplitDamagedOgg : public ::testing::TestWithParam<double> {};

TEST_P(SplitDamagedOgg, GivesTheRecordOfAPlainLoad) {
  const auto file = FreshTestFolder() / "damaged.ogg";
  ASSERT_TRUE(WriteOggVorbis(file, 2, 44100, 44100 * 20));
  std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  // The stream has to be long enough for 200 bytes to fit behind this point, even at 0.95; 20
  // seconds of stereo leave ample room.
  const auto at = static_cast<std::size_t>(static_cast<double>(bytes.size()) * GetParam());
  for (std::size_t i = at; i < at + 200; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  WriteFileBytes(file, bytes);
  const SoundLoadResult plain = LoadSound(file.string(), OneThread());
  ASSERT_EQ(plain.error, SoundLoadError::None);
  ExpectSameRecord(LoadSound(file.string(), Split(2, 5003)), plain);
  // Four parts put the same damage in a different place relative to the part boundaries than two
  // do.
  ExpectSameRecord(LoadSound(file.string(), Split(4, 5003)), plain);
}

INSTANTIATE_TEST_SUITE_P(Places, SplitDamagedOgg, ::testing::Values(0.2, 0.5, 0.7, 0.95));

TEST(SplitOggLoad, StreamDecodingPastItsAnnouncedLengthGivesTheRecordOfAPlainLoad) {
  const auto file = FreshTestFolder() / "understated.ogg";
  ASSERT_TRUE(WriteOggVorbis(file, 2, 44100, 88200));
  ASSERT_TRUE(UnderstateOggLength(file, 20000));
  const SoundLoadResult plain = LoadSound(file.string(), OneThread());
  ASSERT_EQ(plain.error, SoundLoadError::None);
  ExpectSameRecord(LoadSound(file.string(), Split(3, 5003)), plain);
}

// The parts themselves: a clean stream is decoded in parts (and so the tests
// above compare the parts with a plain load), a damaged one falls back.
TEST(OggInParts, CleanStreamIsDecodedInPartsDamagedOneByTheFirstDecoderAlone) {
  const auto file = FreshTestFolder() / "parts.ogg";
  ASSERT_TRUE(WriteOggVorbis(file, 2, 44100, 44100 * 4));
  const std::vector<std::uint8_t> clean = ReadFileBytes(file);
  std::vector<std::uint8_t> damaged = clean;
  // XOR with a nonzero value changes each of the 100 bytes for certain, where writing a fixed
  // pattern could leave some as they were. At three quarters of the file the headers stay intact,
  // so Open still succeeds.
  for (std::size_t i = damaged.size() * 3 / 4; i < damaged.size() * 3 / 4 + 100; ++i) damaged[i] ^= 0x5A;

  for (const bool isClean : {true, false}) {
    SCOPED_TRACE(isClean ? "clean" : "damaged");
    const std::vector<std::uint8_t>& bytes = isClean ? clean : damaged;
    OggInMemory first(bytes);
    ASSERT_TRUE(first.Open());
    // Link -1 asks vorbisfile for the total over all links.
    const std::int64_t announced = ov_pcm_total(&first.File(), -1);
    std::vector<std::int32_t> entries;
    // Each stereo frame takes 4 entries, so 4 seconds need 176400 * 4 = 705600. The vector's size
    // remains 0 until decoding fills it.
    entries.reserve(static_cast<std::size_t>(announced * 4));
    OggInParts parts(first.File(), bytes, announced, 4, 3, 4099, entries);
    ASSERT_TRUE(parts.Started());
    // Damage does not end decoding early, so both streams report the same end; only Done() tells
    // whether the parts supplied the result.
    EXPECT_EQ(ogg_decode::DecodeStream(first.File(), parts), ogg_decode::DecodeEnd::StreamEnded);
    EXPECT_EQ(parts.Done(), isClean);
    // Finish comes after decoding and before the entries are read. Its count may be below the
    // plain clip's entryCount, which also includes the silent tail.
    const std::int64_t decoded = parts.Finish();

    WriteFileBytes(file, bytes);
    const SoundLoadResult plain = LoadSound(file.string(), OneThread());
    ASSERT_TRUE(plain.clip.has_value());
    ASSERT_LE(decoded, plain.clip->entryCount);
    // Zeros stand in for the tail and for whatever the damage cost, so the comparison covers the
    // full length of the plain clip.
    entries.resize(static_cast<std::size_t>(plain.clip->entryCount), 0);
    EXPECT_EQ(entries, plain.clip->entries);
  }
}

// A chained file: the links' bytes one after the other, each its own stream.
struct ChainLink {
  int channels;
  long rate;
  long frames;
};

std::vector<std::uint8_t> ChainedOgg(const std::vector<ChainLink>& links) {
  std::vector<OggVorbisSettings> settings;
  // The last setting numbers the links 1, 2, 3, because the size is read before the new element is
  // added. The two channels get different sine steps, 0.01 and 0.014 per frame, so swapped
  // channels would be noticed.
  for (const ChainLink& link : links)
    settings.push_back({link.channels, link.rate, link.frames, 0.3f, static_cast<int>(settings.size()) + 1});
  return EncodeChainedOggVorbis(
      settings, [](long frame, int channel) { return 0.3f * std::sin(frame * (0.01f + 0.004f * channel)); });
}

// Links of the first link's format load whole, split or not; a link of
// another format ends the record where its run of matching links ends.
TEST(ChainedOgg, LinksOfTheFirstFormatLoadWholeAndAnotherFormatEndsTheRecord) {
  // An empty leftOut means that each link was read. Otherwise it names the first link passed over,
  // counted from 1, with its rate, channels and frames.
  const struct Case {
    const char* name;
    std::vector<ChainLink> links;
    std::size_t linksRead;
    LinksLeftOut leftOut;
  } cases[] = {
      {"two links alike", {{2, 44100, 30000}, {2, 44100, 45000}}, 2, {}},
      {"a second link of another rate and channels", {{2, 44100, 30000}, {1, 22050, 20000}}, 1, {2, 22050, 1, 20000}},
      {"two alike, then another rate", {{1, 32000, 25000}, {1, 32000, 17000}, {1, 48000, 9000}}, 2, {3, 48000, 1, 9000}},
  };
  const auto folder = FreshTestFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder / "chain.ogg";
    WriteFileBytes(file, ChainedOgg(c.links));
    const SoundLoadResult plain = LoadSound(file.string(), OneThread());
    ASSERT_TRUE(plain.clip.has_value());

    // The values are each link's own, one after the other.
    std::vector<std::int32_t> expected;
    // Each link that should be read is encoded and loaded alone, and its samples are joined
    // without the silent tail: 30000 stereo frames contribute 120000 entries.
    for (std::size_t k = 0; k < c.linksRead; ++k) {
      WriteFileBytes(folder / "link.ogg", ChainedOgg({c.links[k]}));
      const SoundLoadResult link = LoadSound((folder / "link.ogg").string(), OneThread());
      ASSERT_TRUE(link.clip.has_value());
      expected.insert(expected.end(), link.clip->entries.begin(),
                      link.clip->entries.begin() + c.links[k].frames * c.links[k].channels * 2);
    }
    EXPECT_EQ(plain.clip->sampleRate, c.links[0].rate);
    EXPECT_EQ(plain.clip->channels, c.links[0].channels);
    // There is one tail for the whole chain, not one per link: the first case gives (30000 +
    // 45000) * 4 + 8192 = 308192.
    ASSERT_EQ(plain.clip->entryCount, static_cast<std::int32_t>(expected.size()) + 8192);
    // The second range has no end of its own here, so the count asserted above must hold before
    // this runs.
    const auto differs = std::mismatch(expected.begin(), expected.end(), plain.clip->entries.begin());
    EXPECT_EQ(differs.first, expected.end()) << "first difference at entry " << (differs.first - expected.begin())
                                             << " of " << expected.size();
    EXPECT_EQ(plain.leftOut.firstLink, c.leftOut.firstLink);
    EXPECT_EQ(plain.leftOut.sampleRate, c.leftOut.sampleRate);
    EXPECT_EQ(plain.leftOut.channels, c.leftOut.channels);
    // With nothing left out, the frames must read -1, whatever the expected struct holds by
    // default.
    EXPECT_EQ(plain.leftOut.frames, c.leftOut.firstLink > 0 ? c.leftOut.frames : -1);

    ExpectSameRecord(LoadSound(file.string(), Split(3, 4099)), plain);
  }
}

}  // namespace

/*
 * Checks the WAV writer at two levels: WavFileBytes, which builds the file in memory, and
 * WriteWav, which puts those bytes on disk and reports why it could not. Header fields and data
 * are read back at the fixed offsets of a 44-byte header. Each 16-bit sample takes two entries in
 * the clip and two bytes in the file, so entry counts and byte counts compare directly. The data
 * length is the largest multiple of 4 strictly below the entry count, or 0 if there is none, so
 * even a full clip loses its end.
 */
#include "sound/wav_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_files.h"

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The top byte is made unsigned before the shift, so a value of 0x80 or more does not end up in
  // the sign bit of an int.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint32_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }
std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

// Divides down to whole frames: 4000 entries in stereo make 1000 frames. A count that is no
// multiple of 2 * channels comes out smaller than asked.
SoundClip RecordWithEntries(std::int32_t sampleRate, std::int32_t channels, std::int32_t entryCount) {
  return MakeEmptySound(sampleRate, entryCount / 2 / channels, 16, channels);
}

// Input counts and the header values they must give. With 16-bit samples the block is 2 * channels
// bytes and the byte rate is the sample rate times that: 44100 * 4 = 176400. The data length steps
// at multiples of 4, so 4 entries give 0 bytes and 5 give 4.
struct HeaderCase {
  std::int32_t channels;
  std::int32_t sampleRate;
  std::int32_t entryCount;
  std::uint32_t dataLength;
  std::uint32_t byteRate;
  std::uint32_t blockAlign;
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.channels << "ch " << c.entryCount << " entries"; }

class WavHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeader, FieldsAndDataLength) {
  const HeaderCase c = GetParam();
  SoundClip record = MakeEmptySound(c.sampleRate, 0, 16, c.channels);
  // Set by hand because counts such as 1 and 5 are not whole frames and MakeEmptySound could not
  // produce them.
  record.entryCount = c.entryCount;
  record.entries.assign(static_cast<std::size_t>(c.entryCount), 0);

  const std::vector<std::uint8_t> bytes = WavFileBytes(record);
  ASSERT_EQ(bytes.size(), 44 + c.dataLength);
  EXPECT_EQ(Text(bytes, 0), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  EXPECT_EQ(Le32(bytes, 4), c.dataLength + 36);
  EXPECT_EQ(Text(bytes, 8), "WAVE");
  EXPECT_EQ(Text(bytes, 12), "fmt ");
  EXPECT_EQ(Le32(bytes, 16), 16u);
  EXPECT_EQ(Le16(bytes, 20), 1u);
  EXPECT_EQ(Le16(bytes, 22), static_cast<std::uint32_t>(c.channels));
  EXPECT_EQ(Le32(bytes, 24), static_cast<std::uint32_t>(c.sampleRate));
  EXPECT_EQ(Le32(bytes, 28), c.byteRate);
  EXPECT_EQ(Le16(bytes, 32), c.blockAlign);
  EXPECT_EQ(Le16(bytes, 34), 16u);
  EXPECT_EQ(Text(bytes, 36), "data");
  EXPECT_EQ(Le32(bytes, 40), c.dataLength);
}

INSTANTIATE_TEST_SUITE_P(Examples, WavHeader,
                         ::testing::Values(HeaderCase{2, 44100, 4000, 3996, 176400, 4},
                                           HeaderCase{1, 44100, 2002, 2000, 88200, 2},
                                           HeaderCase{2, 44100, 0, 0, 176400, 4},
                                           HeaderCase{2, 44100, 1, 0, 176400, 4},
                                           HeaderCase{2, 44100, 4, 0, 176400, 4},
                                           HeaderCase{2, 44100, 5, 4, 176400, 4},
                                           HeaderCase{1, 22050, 6, 4, 44100, 2}));

TEST(WavData, BytesAreTheLittleEndianSamplesAndTheRecordIsUnchanged) {
  SoundClip record = MakeEmptySound(8000, 3, 16, 1);  // 6 entries → 4 data bytes
  record.entries = {-1, 0, -32768, 0, 40000, 0};
  const SoundClip before = record;

  const std::vector<std::uint8_t> bytes = WavFileBytes(record);
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end()),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0x00, 0x80}));
  // The 40000 in the source must survive as it is; clamping may affect the written bytes but not
  // the clip.
  EXPECT_EQ(record.entries, before.entries);
  EXPECT_EQ(record.entryCount, before.entryCount);
}

TEST(WavData, ValuesOutsideSixteenBitsAreClamped) {
  SoundClip record = MakeEmptySound(8000, 4, 16, 1);
  // Eight entries give 4 data bytes, so the two samples under test come first and 7 and 9 fill the
  // part that is not written.
  record.entries = {40000, 0, -40000, 0, 7, 0, 9, 0};
  const std::vector<std::uint8_t> bytes = WavFileBytes(record);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end()),
            (std::vector<std::uint8_t>{0xFF, 0x7F, 0x00, 0x80}));
}

TEST(WriteWavFile, WritesTheBytesAndReportsFailure) {
  const auto folder = FreshTestFolder();
  SoundClip record = RecordWithEntries(44100, 2, 4000);
  // One nonzero sample, so the comparison covers more than silence.
  record.entries[0] = 1234;
  const auto file = folder / "slice_000.wav";
  ASSERT_TRUE(WriteWav(record, file.string()).Ok());
  EXPECT_EQ(ReadFileBytes(file), WavFileBytes(record));

  EXPECT_EQ(WriteWav(record, (folder / "no-such-folder" / "x.wav").string()).Reason(), "No such file or directory");
  EXPECT_EQ(WriteWav(record, folder.string()).Reason(), ReasonFolderInTheWay());  // a folder, not a file
}

TEST(WriteWavFile, NoRoomIsAFailureAndLeavesNothing) {
  const auto folder = FreshTestFolder();
  // 65536 entries give 65532 data bytes and 44 of header, 65576 in all, which is 40 over the
  // limit. The write therefore fails near its end, when a partial file could be left behind.
  const SoundClip record = RecordWithEntries(44100, 2, 1 << 16);
  FileSizeLimit limit(1 << 16);
  if (!limit.Active()) GTEST_SKIP() << "no file size limit on this system";
  EXPECT_EQ(WriteWav(record, (folder / "x.wav").string()).Reason(), kReasonFileTooLarge);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(WriteWavFile, ADeviceAtTheNameIsRefusedAndKept) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const SoundClip record = RecordWithEntries(44100, 2, 16);
  EXPECT_EQ(WriteWav(record, "/dev/full").Reason(), "not a regular file");
  // A writer that replaces or removes the target on failure would have taken the device away.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

}  // namespace

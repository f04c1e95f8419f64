// The export command on damaged and hostile sounds and save files: it must end
// in time with 0, 1 or 2, explain a refusal, leave the files it read as they
// were, and write nothing but complete slice files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixtures/ogg_fixtures.h"
#include "robustness_support.h"
#include "support/test_files.h"

using namespace robustness;

namespace {

// At this rate CanonicalWav(2, Rate, Frames) holds 44100 stereo frames of 4 bytes, 176400 bytes of
// audio behind a 44-byte header. The cut lengths in TruncatedAnywhere count on that total of
// 176444.
constexpr int Rate = 22050;
constexpr int Frames = 2 * Rate;  // 2 s: 192 ticks at 120 BPM

// The markers fall 0.5, 1.0 and 1.5 s into the 2 s sound, at 48 ticks a beat, so a good export of
// it gives four slices. Changing them changes the count that UnclosedDataChunkExportsEverySlice
// expects.
Bytes PlainSave() { return LayoutFileBytes(120, 0, 40, -4, {48, 96, 144}); }

// "song_", three or more digits, ".wav": the name of a slice of song.wav.
bool IsSliceName(const std::string& name) {
  const std::string head = "song_", tail = ".wav";
  // The length test has to come first: on a name shorter than ".wav" the unsigned subtraction
  // below would wrap, and compare would throw. The shortest name let through has 12 characters,
  // such as "song_001.wav".
  if (name.size() < head.size() + 3 + tail.size() || name.rfind(head, 0) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  return std::all_of(name.begin() + head.size(), name.end() - tail.size(), [](char c) { return c >= '0' && c <= '9'; });
}

// Puts the sound (and a save file unless null) in a fresh folder, runs the
// export on it and checks everything that must hold whatever the input.
void ExportSurvives(const std::string& caseName, const Bytes& sound, const std::string& extension,
                    const Bytes* save) {
  SCOPED_TRACE(caseName);
  // The case name becomes part of a folder name, so it may hold no slash.
  const auto folder = FreshFolder("input-" + caseName);
  const auto soundPath = folder / ("song" + extension);
  // Only the sound's path is passed on the command line. The save file is found by lying beside it
  // under the same stem, whether the sound is song.wav or song.ogg.
  const auto savePath = folder / "song.mvl";
  WriteFileBytes(soundPath, sound);
  if (save) WriteFileBytes(savePath, *save);

  const ProgramRun run = RunProgram({"--export", soundPath.string()}, 60);

  EXPECT_FALSE(run.signalled) << run.errors;
  // RunProgramAt reports 124 when timeout(1) had to stop the program, and doesn't count that as a
  // signal, so a hang gets its own message here.
  EXPECT_NE(run.exitCode, 124) << "ran out of time";
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 2) << run.exitCode << " " << run.errors;
  // The exit code alone can't show these: AddressSanitizer by default exits with 1, which passes
  // for a refusal, and UndefinedBehaviorSanitizer by default prints "runtime error" and lets the
  // program go on.
  EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("runtime error"), std::string::npos) << run.errors;
  if (run.exitCode != 0) {
    EXPECT_FALSE(run.errors.empty()) << "a failure without a word";
  }
  if (run.exitCode == 2) {
    // Either input satisfies this, since song.wav, song.ogg and song.mvl share the stem.
    const bool namesFile = run.errors.find("song") != std::string::npos;
    EXPECT_TRUE(namesFile) << "the message names neither file: " << run.errors;
  }
  EXPECT_EQ(ReadFileBytes(soundPath), sound) << "the sound was changed";
  if (save) {
    EXPECT_EQ(ReadFileBytes(savePath), *save) << "the save file was changed";
  }

  // This runs whatever the exit code was, so a refused or failed export may not leave a
  // half-written slice or a temporary file behind either.
  for (const std::string& name : FileNames(folder)) {
    if (name == soundPath.filename() || name == savePath.filename()) continue;
    EXPECT_TRUE(IsSliceName(name)) << "a stray file: " << name;
    EXPECT_TRUE(IsCompleteWav(ReadFileBytes(folder / name))) << "an incomplete slice: " << name;
  }
  std::filesystem::remove_all(folder);
}

// A field of the 44-byte WAV header: its byte offset from the start of the file and its width in
// bytes, 2 or 4, as PutLittleEndian takes them.
struct HeaderField {
  const char* name;
  std::size_t offset;
  int width;
};
constexpr HeaderField Fields[] = {
    {"riff_size", 4, 4},   {"fmt_size", 16, 4},    {"format_tag", 20, 2}, {"channels", 22, 2},
    {"sample_rate", 24, 4}, {"byte_rate", 28, 4},  {"block_align", 32, 2}, {"bits", 34, 2},
    {"data_size", 40, 4},
};
constexpr std::uint32_t HostileValues[] = {0, 1, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};

// GoogleTest finds this by argument-dependent lookup and prints the field's name in its messages;
// without it the struct would show as raw bytes.
void PrintTo(const HeaderField& field, std::ostream* out) { *out << field.name; }

class HostileHeaderField : public testing::TestWithParam<HeaderField> {};

TEST_P(HostileHeaderField, EveryHostileValueIsSurvived) {
  const HeaderField field = GetParam();
  const Bytes save = PlainSave();
  for (std::uint32_t value : HostileValues) {
    if (field.width == 2 && value > 0xFFFF && value != 0x7FFFFFFF) continue;  // the same low bytes again
    // Built anew for each value, so that exactly one field is wrong at a time and a failure points
    // at that field.
    Bytes wav = CanonicalWav(2, Rate, Frames);
    PutLittleEndian(wav, field.offset, value, field.width);
    ExportSurvives(std::string(field.name) + "_" + std::to_string(value), wav, ".wav", &save);
  }
}

// The field names double as test names, so they must be unique and hold only letters, digits and
// underscores, which is what GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(WavHeader, HostileHeaderField, testing::ValuesIn(Fields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedSound, TruncatedAnywhere) {
  const Bytes whole = CanonicalWav(2, Rate, Frames);
  const Bytes save = PlainSave();
  // The cuts lie in and around the header's fields and then in the audio: 44 leaves a header with
  // no audio, 45 and 47 leave part of one 4-byte frame, 88244 keeps exactly half the audio (44 +
  // 88200), and 176443 lacks just the last byte.
  for (std::size_t length : {0, 1, 4, 11, 12, 20, 22, 35, 36, 39, 40, 43, 44, 45, 47, 1001, 88244, 176443}) {
    ExportSurvives("truncated_" + std::to_string(length), Bytes(whole.begin(), whole.begin() + length), ".wav", &save);
  }
}

TEST(DamagedSound, RandomBytesUnderEitherName) {
  // The seed is fixed and the standard defines this generator's output, so a failing round gives
  // the same bytes again on the next run.
  std::mt19937 random(7);
  const Bytes save = PlainSave();
  for (int round = 0; round < 6; ++round) {
    // The added 1 keeps the noise from being empty; its length runs from 1 to 70000 bytes.
    Bytes noise(1 + random() % 70000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    ExportSurvives("random_wav_" + std::to_string(round), noise, ".wav", &save);
    ExportSurvives("random_ogg_" + std::to_string(round), noise, ".ogg", &save);
    // A good header in front of noise, and noise after the "OggS" capture pattern.
    Bytes headed = CanonicalWav(2, Rate, 100);
    // The header was written for 100 frames, 400 bytes of audio, before the noise was added, so
    // the noise lies beyond the sizes it declares.
    headed.insert(headed.end(), noise.begin(), noise.end());
    ExportSurvives("random_after_header_" + std::to_string(round), headed, ".wav", &save);
    // The noise starts at index 5, not 4: the zero left between is the version byte of an Ogg
    // page, so the damage begins after a plausible start.
    Bytes oggish(5 + noise.size(), 0);
    std::copy_n("OggS", 4, oggish.begin());
    std::copy(noise.begin(), noise.end(), oggish.begin() + 5);
    ExportSurvives("random_after_oggs_" + std::to_string(round), oggish, ".ogg", &save);
  }
}

TEST(DamagedSound, MissingSoundIsRefusedByName) {
  const auto folder = FreshFolder("missing");
  const ProgramRun run = RunProgram({"--export", (folder / "song.wav").string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("song.wav"), std::string::npos) << run.errors;
}

// What an interrupted recording leaves: a data chunk never closed, size 0,
// with the audio behind it. It exports as if the size were there.
TEST(DamagedSound, UnclosedDataChunkExportsEverySlice) {
  const Bytes whole = CanonicalWav(2, Rate, Frames);
  Bytes unclosed = whole;
  PutLittleEndian(unclosed, 4, 0, 4);   // the RIFF size, never written either
  PutLittleEndian(unclosed, 40, 0, 4);  // the data size
  // Index 0 holds the slices of the closed file and index 1 those of the unclosed one. The size
  // also numbers the folders, so the new entry is added only after the folder is made.
  std::vector<std::vector<Bytes>> slices;
  for (const Bytes& sound : {whole, unclosed}) {
    const auto folder = FreshFolder("unclosed-" + std::to_string(slices.size()));
    WriteFileBytes(folder / "song.wav", sound);
    WriteFileBytes(folder / "song.mvl", PlainSave());
    const ProgramRun run = RunProgram({"--export", (folder / "song.wav").string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    slices.emplace_back();
    for (const std::string& name : FileNames(folder))
      if (IsSliceName(name)) slices.back().push_back(ReadFileBytes(folder / name));
  }
  // Checked apart from the comparison below, because two empty lists would be equal too. That
  // comparison goes slice by slice, which works because FileNames returns sorted names.
  EXPECT_EQ(slices[1].size(), 4u) << "one slice per marker";
  EXPECT_TRUE(slices[1] == slices[0]) << "the slices differ from those of the closed file";
}

// A FIFO in place of the sound or its save file: refused by name at once,
// never waiting for a writer.
TEST(NotAFile, FifoAsTheSoundOrTheSaveFileIsRefusedAtOnce) {
  const auto folder = FreshFolder("fifo");
  ASSERT_TRUE(MakeFifo(folder / "fifo.wav"));
  WriteFileBytes(folder / "song.wav", CanonicalWav(2, Rate, Frames));
  // This FIFO is the save file of song.wav, which is itself a good sound, while fifo.wav has no
  // save file. Each case therefore meets a single FIFO.
  ASSERT_TRUE(MakeFifo(folder / "song.mvl"));
  const struct {
    std::filesystem::path sound;
    std::string message;
  } cases[] = {
      {folder / "fifo.wav", "cannot use the sound " + (folder / "fifo.wav").string() + ": it is not a regular file\n"},
      {folder / "song.wav", "cannot read the save file " + (folder / "song.mvl").string() + ": not a regular file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sound.string());
    // Opening a FIFO for reading normally blocks until a writer comes, so a program that tried it
    // would run into this limit and end with 124 instead of 2.
    const ProgramRun run = RunProgram({"--export", c.sound.string()}, 20);
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_LT(run.seconds, 5.0);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  // The folder must hold just what the test put there: no slice was written and neither FIFO was
  // removed.
  EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"fifo.wav", "song.mvl", "song.wav"}));
}

// A huge file where a small one belongs (sparse, so it costs no disk) is
// refused by its size before its bytes are held: never an abort.
TEST(HugeFile, SparseFilesOfAHundredGiBAreRefusedByTheirCap) {
  const auto folder = FreshFolder("huge");
  WriteFileBytes(folder / "song.wav", CanonicalWav(2, Rate, Frames));
  // The MIDI case needs a sound of its own, because the save file beside song.wav is the huge one
  // and could be refused first.
  WriteFileBytes(folder / "plain.wav", CanonicalWav(2, Rate, Frames));
  WriteFileBytes(folder / "plain.mvl", PlainSave());
  // The huge file begins as a MIDI file does, so that its size, not its first bytes, is the reason
  // to refuse it.
  const Bytes midiHead = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  if (!MakeSparseFile(folder / "huge.mid", kHundredGiB, midiHead) || !MakeSparseFile(folder / "song.mvl", kHundredGiB))
    GTEST_SKIP() << "this file system holds no such file";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"midi", {"--export", (folder / "plain.wav").string(), "--midi", (folder / "huge.mid").string()},
       "cannot read the MIDI file " + (folder / "huge.mid").string() + ": it is larger than 64 MiB\n"},
      {"save_file", {"--export", (folder / "song.wav").string()},
       "the save file " + (folder / "song.mvl").string() + " is larger than 49176 bytes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunProgram(c.args, 30);
    EXPECT_FALSE(run.signalled) << run.errors;
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_LT(run.seconds, 5.0);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  std::filesystem::remove_all(folder);
}

TEST(DamagedSound, OggVorbisDamage) {
  const auto folder = FreshFolder("ogg-source");
  // The damage below is done to a properly encoded stream, so much of each damaged file still
  // decodes as Ogg Vorbis and the faults reach deeper than the first bytes.
  ASSERT_TRUE(WriteOggVorbis(folder / "source.ogg", 2, Rate, Frames));
  const Bytes ogg = ReadFileBytes(folder / "source.ogg");
  const Bytes save = PlainSave();
  ExportSurvives("ogg_whole", ogg, ".ogg", &save);
  ExportSurvives("ogg_named_wav", ogg, ".wav", &save);
  for (std::size_t percent : {1, 10, 50, 90, 99})
    ExportSurvives("ogg_cut_" + std::to_string(percent), Bytes(ogg.begin(), ogg.begin() + ogg.size() * percent / 100),
                   ".ogg", &save);
  // The last page's granule position is the stream's length as the decoder reports it.
  for (std::uint64_t granule : {0ull, 1ull, 0xFFFFull, 0x7FFFFFFFull, 0xFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull})
    ExportSurvives("ogg_granule_" + std::to_string(granule), WithLastOggPageGranule(ogg, granule), ".ogg", &save);
  std::mt19937 random(11);
  for (int round = 0; round < 8; ++round) {
    Bytes flipped = ogg;
    // The XOR value is 1 to 255, never 0, so each step does change a byte; 20 steps may touch
    // fewer than 20 bytes when an index repeats.
    for (int k = 0; k < 20; ++k) flipped[random() % flipped.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
    ExportSurvives("ogg_flipped_" + std::to_string(round), flipped, ".ogg", &save);
  }
}

struct SaveCase {
  const char* name;
  Bytes bytes;
};

TEST(DamagedSaveFile, HostileValuesAndLengths) {
  const Bytes wav = CanonicalWav(2, Rate, Frames);
  Bytes allOnes = PlainSave();
  std::fill(allOnes.begin(), allOnes.begin() + 7, 0xFF);
  Bytes shiftLow = PlainSave();
  shiftLow[5] = shiftLow[6] = 0;
  Bytes longer = PlainSave();
  // 70000 bytes is above the 49176-byte limit named in the HugeFile test, so this is an oversized
  // save file at a small scale.
  longer.resize(70000, 1);
  Bytes sparseRandom = PlainSave();
  std::mt19937 random(5);
  for (int i = 0; i < 7; ++i) sparseRandom[i] = static_cast<std::uint8_t>(random());
  // The index runs from 7 to 49159, so PlainSave must return at least 49160 bytes; the vector's []
  // doesn't check. The first seven bytes are randomized separately, as 300 scattered writes would
  // seldom reach them.
  for (int k = 0; k < 300; ++k) sparseRandom[7 + random() % 49153] = static_cast<std::uint8_t>(random());
  const Bytes plain = PlainSave();
  const SaveCase cases[] = {
      {"bpm_0", LayoutFileBytes(0, 0, 40, -4, {48, 96})},
      {"bpm_65535", LayoutFileBytes(65535, 99, 40, -4, {48, 96, 5000, 49151, 49152})},
      {"tail_65535", LayoutFileBytes(120, 0, 65535, -4, {48})},
      {"header_all_ff", allOnes},
      {"shift_bytes_0", shiftLow},
      {"short_100", Bytes(plain.begin(), plain.begin() + 100)},
      {"empty", Bytes()},
      {"one_byte_short", Bytes(plain.begin(), plain.end() - 1)},
      {"longer", longer},
      {"sparse_random", sparseRandom},
  };
  for (const SaveCase& c : cases) ExportSurvives(std::string("save_") + c.name, wav, ".wav", &c.bytes);
  // No save file at all, unlike the "empty" case above, where one exists with zero bytes.
  ExportSurvives("save_missing", wav, ".wav", nullptr);
}

}  // namespace

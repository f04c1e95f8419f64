#include "program/export_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/terminal_text.h"
#include "editor/save_file.h"
#include "fixtures/midi_fixtures.h"
#include "fixtures/encoded_fixtures.h"
#include "fixtures/ogg_fixtures.h"
#include "fixtures/wav_fixtures.h"
#include "support/bms_reader.h"
#include "sound/wav_writer.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Two seconds of 44.1 kHz stereo: two tones under a decaying pulse every
// quarter second, so slices have crossings, loud starts and quiet ends; the
// last half second is quiet (below -48 dB) but not silent.
SoundClip Fixture() {
  SoundClip clip = MakeEmptySound(44100, 88200, 16, 2);
  for (std::int64_t frame = 0; frame < 88200; ++frame) {
    const double t = frame / 44100.0;
    const double pulse = t < 1.5 ? std::exp(-18.0 * std::fmod(t, 0.25)) : 0.008;
    clip.entries[4 * frame] = static_cast<std::int32_t>(12000 * pulse * std::sin(2 * std::numbers::pi * 220 * t));
    clip.entries[4 * frame + 2] = static_cast<std::int32_t>(9000 * pulse * std::sin(2 * std::numbers::pi * 331 * t));
  }
  return clip;
}

// Everything the command wrote to its error stream.
struct Captured {
  int exitCode;
  std::string text;
};

Captured RunExport(const std::vector<std::string>& args) {
  CapturedStream err;
  const int code = RunExportCommand(ParseCommandLine(args), err.file());
  return {code, err.Text()};
}

// The slice files of a folder by name, removed from it.
std::map<std::string, std::vector<std::uint8_t>> TakeSlices(const fs::path& folder) {
  std::map<std::string, std::vector<std::uint8_t>> slices;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("loop_", 0) != 0) continue;
    slices[name] = ReadFileBytes(entry.path());
  }
  for (const auto& [name, bytes] : slices) fs::remove(folder / name);
  return slices;
}

struct CommandFixture : testing::Test {
  void SetUp() override {
    folder = FreshTestFolder();
    sound = folder / "loop.wav";
    ASSERT_TRUE(WriteWav(Fixture(), sound.string()).Ok());
  }
  fs::path folder;
  fs::path sound;
};

TEST_F(CommandFixture, WritesTheSameFilesAsTheKeyM) {
  // A layout in the editor: loaded from the file, saved, then exported with M.
  Session session;
  session.Drop({sound.string()});
  session.Frames(1);
  ASSERT_TRUE(session.Editor().sound);
  SliceEditor& editor = session.Editor();
  editor.layout.bpmWhole = 133;
  editor.layout.bpmHundredths = 47;
  editor.layout.shift = -7;
  editor.layout.tailMs = 25;
  editor.silenceDb = -30;
  // 213 ticks long at this BPM: the last two markers are no boundaries.
  for (int tick : {37, 96, 97, 150, 200, 250, MarkerEnd}) editor.layout.markers[tick] = 1;
  session.Frames(1);
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(editor.layout));
  session.Answer(true);
  session.Tap(key::M);
  const auto byKey = TakeSlices(folder);
  ASSERT_EQ(session.Editor().lengthTicks, 213);
  ASSERT_EQ(byKey.size(), 6u);

  const Captured run = RunExport({"--export", sound.string(), "--silence", "-30"});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  const auto byCommand = TakeSlices(folder);
  ASSERT_EQ(byCommand.size(), byKey.size());
  for (const auto& [name, bytes] : byKey) {
    SCOPED_TRACE(name);
    ASSERT_EQ(byCommand.count(name), 1u);
    EXPECT_TRUE(byCommand.at(name) == bytes) << "differs from the file M wrote";
  }
  EXPECT_NE(run.text.find("6 slices written"), std::string::npos) << run.text;
}

TEST_F(CommandFixture, SilenceDefaultsToTheEditorsAndCanBeTurnedOff) {
  SliceEditor editor;
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(editor.layout));
  ASSERT_EQ(RunExport({"--export", sound.string()}).exitCode, 0);
  const auto atMinus48 = TakeSlices(folder);
  ASSERT_EQ(atMinus48.size(), 1u);
  ASSERT_EQ(RunExport({"--export", sound.string(), "--silence", "0"}).exitCode, 0);
  const auto off = TakeSlices(folder);
  ASSERT_EQ(off.size(), 1u);
  // The quiet end is cut 11025 frames after the last pulse at -48 dB; with the
  // cut off only the silent frames after the tail go.
  EXPECT_LT(atMinus48.at("loop_000.wav").size(), off.at("loop_000.wav").size());
}

TEST_F(CommandFixture, ASaveFileThatIsMissingOrShortCannotBeUsed) {
  const std::string saveFile = SaveFileName(sound.string());
  const Captured missing = RunExport({"--export", sound.string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.text.find("no save file " + saveFile), std::string::npos) << missing.text;

  WriteFileBytes(saveFile, std::vector<std::uint8_t>(49159, 0));
  const Captured shortFile = RunExport({"--export", sound.string()});
  EXPECT_EQ(shortFile.exitCode, 2);
  EXPECT_NE(shortFile.text.find("shorter than 49160 bytes"), std::string::npos) << shortFile.text;
  EXPECT_TRUE(TakeSlices(folder).empty());
}

TEST_F(CommandFixture, ASoundThatCannotBeUsedIsNamedWithTheReason) {
  const Captured absent = RunExport({"--export", (folder / "absent.wav").string()});
  EXPECT_EQ(absent.exitCode, 2);
  EXPECT_NE(absent.text.find("cannot use the sound " + (folder / "absent.wav").string() +
                             ": the file cannot be opened or read (No such file or directory)\n"),
            std::string::npos)
      << absent.text;

  const fs::path noise = folder / "noise.wav";
  WriteFileBytes(noise, std::vector<std::uint8_t>(100, 0x5A));
  WriteFileBytes(SaveFileName(noise.string()), SaveFileBytes(SliceLayout{}));
  const Captured garbage = RunExport({"--export", noise.string()});
  EXPECT_EQ(garbage.exitCode, 2);
  EXPECT_NE(garbage.text.find("none of WAV, Ogg Vorbis, FLAC, AIFF or MP3"), std::string::npos) << garbage.text;
}

// A second start checks its sound before handing it over: what does not
// open is named in the export's own words; what opens is the editor's to
// decode (and to refuse).
TEST_F(CommandFixture, ASoundThatDoesNotOpenIsNamedAsTheExportNamesIt) {
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(SliceLayout{}));
  const fs::path noise = folder / "noise.wav";
  WriteFileBytes(noise, std::vector<std::uint8_t>(100, 0x5A));
  struct Case {
    fs::path sound;
    bool opens;
  } cases[] = {{folder / "absent.wav", false}, {folder, false}, {sound, true}, {noise, true}};
  for (const Case& c : cases) {
    const std::string line = UnopenableSoundLine(c.sound.string());
    if (c.opens) {
      EXPECT_EQ(line, "") << c.sound;
    } else {
      EXPECT_EQ(line, RunExport({"--export", c.sound.string()}).text) << c.sound;
      EXPECT_NE(line, "") << c.sound;
    }
  }
}

// The save file is looked at before the sound is decoded: beside a sound no
// decoder takes, a missing or short save file is what the command names, and
// only the sound's name and its file are looked at before that. With
// --onsets the save file may be missing, so the sound is decoded and refused.
TEST_F(CommandFixture, TheSaveFileIsCheckedBeforeTheSoundIsDecoded) {
  const fs::path undecodable = folder / "undecodable.wav";
  WriteFileBytes(undecodable, std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
  const std::string saveFile = SaveFileName(undecodable.string());
  const std::string soundRefusal =
      "morvelanii: cannot use the sound " + undecodable.string() + ": it has no usable \"fmt \" chunk\n";
  struct Case {
    const char* what;
    std::size_t saveBytes;  // 0: no save file
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"missing save file", 0, {},
       "morvelanii: no save file " + saveFile + " (save the layout with T in the editor)\n"},
      {"short save file", 100, {}, "morvelanii: the save file " + saveFile + " is shorter than 49160 bytes\n"},
      {"whole save file", SaveFileSize, {}, soundRefusal},
      {"missing save file, markers from the onsets", 0, {"--onsets"}, soundRefusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(saveFile);
    if (c.saveBytes > 0) WriteFileBytes(saveFile, std::vector<std::uint8_t>(c.saveBytes, 0));
    std::vector<std::string> args = {"--export", undecodable.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Captured run = RunExport(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.text, c.message);
  }
  // A sound that does not open is named first, whatever its save file.
  const fs::path absent = folder / "absent.wav";
  const Captured run = RunExport({"--export", absent.string()});
  EXPECT_EQ(run.text, "morvelanii: cannot use the sound " + absent.string() +
                          ": the file cannot be opened or read (No such file or directory)\n");
}

// A chained file read only up to its link of another format is exported
// from what was read, and the command says what it left out.
TEST_F(CommandFixture, AChainedOggReadOnlyInPartIsExportedAndSaysWhatWasLeftOut) {
  const fs::path chain = folder / "chain.ogg";
  WriteFileBytes(chain, EncodeChainedOggVorbis({{2, 44100, 44100, 0.3f, 1}, {1, 48000, 24000, 0.3f, 2}},
                                               [](long frame, int) { return (frame % 100) / 400.0f; }));
  WriteFileBytes(SaveFileName(chain.string()), SaveFileBytes(SliceLayout{}));
  const Captured run = RunExport({"--export", chain.string()});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  EXPECT_NE(run.text.find("morvelanii: the Ogg Vorbis links from link 2 on (48000 Hz, 1 channel, 0.5 s) differ in "
                          "rate or channels from the first and were left out\n"),
            std::string::npos)
      << run.text;
  EXPECT_TRUE(fs::exists(folder / "chain_000.wav"));
}

// A FIFO or a folder where a file should be is refused by name, without
// waiting for a writer of the FIFO.
TEST_F(CommandFixture, ASoundOrSaveFileThatIsNoRegularFileIsRefusedAtOnce) {
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(SliceLayout{}));
  const fs::path fifoSound = folder / "fifo.wav";
  if (!kSystemHasFifos) GTEST_SKIP() << "no FIFOs here";
  ASSERT_TRUE(MakeFifo(fifoSound));
  const fs::path withFifoSave = folder / "fifo_save.wav";
  ASSERT_TRUE(WriteWav(Fixture(), withFifoSave.string()).Ok());
  ASSERT_TRUE(MakeFifo(SaveFileName(withFifoSave.string())));
  const fs::path withFolderSave = folder / "folder_save.wav";
  ASSERT_TRUE(WriteWav(Fixture(), withFolderSave.string()).Ok());
  fs::create_directory(SaveFileName(withFolderSave.string()));
  struct Case {
    fs::path sound;
    std::string message;
  } cases[] = {
      {fifoSound, "morvelanii: cannot use the sound " + fifoSound.string() + ": it is not a regular file\n"},
      {folder, "morvelanii: cannot use the sound " + folder.string() + ": it is not a regular file\n"},
      {withFifoSave, "morvelanii: cannot read the save file " + SaveFileName(withFifoSave.string()) +
                         ": not a regular file\n"},
      {withFolderSave, "morvelanii: cannot read the save file " + SaveFileName(withFolderSave.string()) +
                           ": not a regular file\n"},
  };
  FifoWatchdog soundWatchdog(fifoSound, 5);
  FifoWatchdog saveWatchdog(SaveFileName(withFifoSave.string()), 5);
  for (const Case& c : cases) {
    const Captured run = RunExport({"--export", c.sound.string()});
    EXPECT_EQ(run.exitCode, 2) << run.text;
    EXPECT_EQ(run.text, c.message);
  }
  EXPECT_FALSE(soundWatchdog.Fired() || saveWatchdog.Fired()) << "waited for a writer of a FIFO";
  EXPECT_TRUE(TakeSlices(folder).empty());
}

TEST_F(CommandFixture, FilesThatCannotBeWrittenGiveExitOneAndTheOthersAreWritten) {
  SliceEditor editor;
  editor.layout.markers[64] = 1;
  editor.layout.markers[128] = 1;
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(editor.layout));
  fs::create_directory(folder / "loop_001.wav");  // in the way of the second slice
  const Captured run = RunExport({"--export", sound.string()});
  EXPECT_EQ(run.exitCode, 1);
  const std::string inTheWay = (folder / "loop_001.wav").string();
  EXPECT_NE(run.text.find("002/003 could not write " + inTheWay + ": " + ReasonFolderInTheWay() + "\n"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("1 of 3 files could not be written, the first " + inTheWay + ": " + ReasonFolderInTheWay() + "\n"),
            std::string::npos)
      << run.text;
  EXPECT_TRUE(fs::exists(folder / "loop_000.wav"));
  EXPECT_TRUE(fs::exists(folder / "loop_002.wav"));
}

// The output options give what the same settings give in the editor: Ogg
// slices at 44.1 kHz, and the chart naming them.
TEST_F(CommandFixture, OutputOptionsAndTheChartAsTheEditorWritesThem) {
  SliceEditor layout;
  for (int tick : {48, 96}) layout.layout.markers[tick] = 1;
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(layout.layout));

  Session session;
  session.Drop({sound.string()});
  session.Frames(1);
  session.Editor().layout = layout.layout;
  session.Editor().output.format = OutputFormat::Ogg44k;
  session.Editor().output.oggQuality = 3;
  session.Frames(1);
  session.Answer(true);
  session.Tap(key::M);
  session.Answer(true);
  session.Tap(key::L);
  const std::vector<std::uint8_t> chartByKey = ReadFileBytes(folder / "loop.bms");
  const auto byKey = TakeSlices(folder);
  ASSERT_EQ(byKey.size(), 3u);
  fs::remove(folder / "loop.bms");

  const Captured run =
      RunExport({"--export", sound.string(), "--format", "ogg", "--quality", "3", "--rate", "44100", "--bms"});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  EXPECT_EQ(TakeSlices(folder), byKey);
  EXPECT_EQ(ReadFileBytes(folder / "loop.bms"), chartByKey);
  const std::string text(chartByKey.begin(), chartByKey.end());
  const ReadBms read = ReadBmsText(text);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.wavs, (std::map<int, std::string>{{1, "loop_000.ogg"}, {2, "loop_001.ogg"}, {3, "loop_002.ogg"}}));
  EXPECT_NE(run.text.find("wrote " + (folder / "loop.bms").string()), std::string::npos) << run.text;
}

// The slices are written; the chart is refused with exit 1, and the name on
// the terminal keeps to its line. The bmson (UTF-8) carries any name.
TEST_F(CommandFixture, ANameTheChartCannotCarryGetsItsSlicesButNoChart) {
  const struct {
    const char* base;
    std::vector<std::string> said;
    bool needsControlNames;
  } cases[] = {
      {"a\r\n#BPM 999", {"a\\r\\n#BPM 999.bms", "control character (U+000D)"}, true},
      {"esc\x1B[2J", {"esc\\x1B[2J.bms", "control character (U+001B)"}, true},
      {"wave〜", {"wave〜.bms", "wave〜_000.wav", "U+301C", "rename it to ~"}, false},
      {"bars‖", {"U+2016", "rename it to |"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
#ifdef _WIN32
    if (c.needsControlNames) continue;  // no such file names there
#endif
    const fs::path named = folder / PathFromUtf8(std::string(c.base) + ".wav");
    fs::copy_file(sound, named, fs::copy_options::overwrite_existing);
    SliceEditor layout;
    layout.layout.markers[96] = 1;
    WriteFileBytes(PathFromUtf8(SaveFileName(Utf8FromPath(named))), SaveFileBytes(layout.layout));
    const Captured run = RunExport({"--export", Utf8FromPath(named), "--bms", "--bmson"});
    EXPECT_EQ(run.exitCode, 1) << run.text;
    EXPECT_TRUE(fs::exists(folder / PathFromUtf8(std::string(c.base) + "_001.wav"))) << "the slices are written";
    EXPECT_FALSE(fs::exists(folder / PathFromUtf8(std::string(c.base) + ".bms")));
    EXPECT_TRUE(fs::exists(folder / PathFromUtf8(std::string(c.base) + ".bmson")));
    EXPECT_NE(run.text.find("could not write"), std::string::npos) << run.text;
    for (const std::string& part : c.said) EXPECT_NE(run.text.find(part), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find('\r'), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find('\x1B'), std::string::npos) << run.text;
  }
}

// Each refused as what it is, or mended: a rate no record holds, a MIDI
// tempo no song has, a sound of a few frames at a rate of 1 Hz (which lasts
// many ticks), and its slices resampled to 44.1 kHz past what a WAV counts
// (refused before the gigabytes are asked for; the small first slice is written).
TEST_F(CommandFixture, SmallFaultsAreRefusedAsSuchOrMended) {
  const auto midiWithTempo = [&](const std::string& name, std::uint32_t micros) {
    MidiTrackBytes track;
    track.Tempo(0, micros).NoteOn(0, 36).NoteOn(480, 36).End();
    const fs::path file = folder / name;
    WriteFileBytes(file, MidiFileBytes(0, 480, {track}));
    return file.string();
  };
  const auto wavAt = [&](const std::string& name, std::int32_t rate, std::int64_t frames, int channels) {
    const fs::path file = folder / name;
    SoundClip clip = MakeEmptySound(rate, frames, 16, channels);
    for (std::size_t i = 0; i < clip.entries.size(); i += 2) clip.entries[i] = 1000;  // not silence: nothing cut
    EXPECT_TRUE(WriteWav(clip, file.string()).Ok());
    SliceEditor layout;
    layout.layout.markers[96] = 1;
    WriteFileBytes(SaveFileName(file.string()), SaveFileBytes(layout.layout));
    return file.string();
  };
  const fs::path highRate = folder / "high.wav";
  WriteFileBytes(highRate, CanonicalWav(2, 0x80000000u, 16, std::vector<std::uint8_t>(16, 0)));
  WriteFileBytes(SaveFileName(highRate.string()), SaveFileBytes(SliceLayout{}));
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> said;
  } cases[] = {
      {"rate_past_int32", {"--export", highRate.string()}, 2, {"its rate of 2147483648 Hz is past 2147483647 Hz"}},
      {"tempo_1_microsecond", {"--export", sound.string(), "--midi", midiWithTempo("fast.mid", 1)}, 2,
       {"its tempo of 60000000.00 BPM is outside 30-999.99 BPM"}},
      {"tempo_999_98", {"--export", sound.string(), "--midi", midiWithTempo("edge.mid", 60001)}, 0,
       {"the MIDI file's tempo is 999.98 BPM"}},
      {"tiny_sound_at_1_hz", {"--export", wavAt("tiny.wav", 1, 100, 1)}, 0, {"2/002 wrote", "2 slices written"}},
      {"1_hz_at_44100", {"--export", wavAt("slow.wav", 1, 20000, 2), "--rate", "44100"}, 1,
       {"001/002 wrote", "slow_001.wav: File too large", "1 of 2 files could not be written"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Captured run = RunExport(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.text;
    for (const std::string& part : c.said) EXPECT_NE(run.text.find(part), std::string::npos) << run.text;
  }
  EXPECT_FALSE(fs::exists(folder / "slow_001.wav"));
}

// The same audio as FLAC: "loop.flac" reads "loop.mvl" and writes
// "loop_000.wav" … with the very bytes the WAV gives.
TEST_F(CommandFixture, AFlacSoundIsNamedWithoutItsWholeExtensionAndSlicesAsItsWav) {
  SliceEditor layout;
  for (int tick : {48, 96, 144}) layout.layout.markers[tick] = 1;
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(layout.layout));
  ASSERT_EQ(RunExport({"--export", sound.string()}).exitCode, 0);
  const auto fromWav = TakeSlices(folder);
  ASSERT_EQ(fromWav.size(), 4u);

  const SoundClip clip = Fixture();
  std::vector<std::int32_t> samples;
  for (std::int32_t i = 0; i < clip.entryCount; i += 2) samples.push_back(clip.entries[i]);
  const fs::path flac = folder / "loop.flac";
  ASSERT_TRUE(WriteFileBytes(flac, EncodeFlac(2, 44100, 16, samples)));
  fs::remove(sound);
  const Captured run = RunExport({"--export", flac.string()});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  EXPECT_EQ(TakeSlices(folder), fromWav);
}

// --bmson writes what J writes; given a file elsewhere, the chart names the
// sound from its own folder; one it cannot write fails the command.
TEST_F(CommandFixture, TheBmsonAsTheKeyWritesItOrToTheFileGiven) {
  SliceEditor layout;
  layout.layout.shift = 4;
  for (int tick : {48, 100}) layout.layout.markers[tick] = 1;
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(layout.layout));
  Session session;
  session.Drop({sound.string()});
  session.Frames(1);
  session.Editor().layout = layout.layout;
  session.Frames(1);
  session.Answer(true);
  session.Tap(key::J);
  const std::vector<std::uint8_t> byKey = ReadFileBytes(folder / "loop.bmson");
  ASSERT_FALSE(byKey.empty());
  fs::remove(folder / "loop.bmson");

  Captured run = RunExport({"--export", sound.string(), "--bmson"});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  EXPECT_EQ(ReadFileBytes(folder / "loop.bmson"), byKey);
  EXPECT_NE(run.text.find("wrote " + (folder / "loop.bmson").string() + "\n"), std::string::npos) << run.text;

  fs::create_directory(folder / "charts");
  const fs::path elsewhere = folder / "charts" / "song.bmson";
  run = RunExport({"--export", sound.string(), "--bmson=" + elsewhere.string()});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  const std::vector<std::uint8_t> bytes = ReadFileBytes(elsewhere);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("\"name\": \"../loop.wav\""), std::string::npos);

  run = RunExport({"--export", sound.string(), "--bms", "--bmson=" + (folder / "charts").string()});
  EXPECT_EQ(run.exitCode, 1) << run.text;
  EXPECT_NE(run.text.find("could not write " + (folder / "charts").string() + ": "), std::string::npos) << run.text;
  EXPECT_TRUE(fs::exists(folder / "loop.bms")) << "the other chart is still written";
}

// Hits on the beats of 120 BPM (22,050 frames at 44.1 kHz), 2000 frames in:
// kind 1 and 2 two decaying tones. The sound ends where the last slice is as
// long as the middle ones (the default shift starts each a tick early).
SoundClip BeatHits(const std::vector<int>& kinds) {
  constexpr std::int64_t Beat = 22050;
  SoundClip clip = MakeEmptySound(44100, Beat * static_cast<std::int64_t>(kinds.size()) - 460, 16, 2);
  for (std::size_t k = 0; k < kinds.size(); ++k)
    for (std::int64_t f = 0; f < 4000; ++f)
      for (int channel = 0; channel < 2; ++channel)
        clip.entries[clip.EntryIndex(static_cast<std::int64_t>(k) * Beat + 2000 + f, channel)] = static_cast<std::int32_t>(
            16000 * std::exp(-f / 800.0) * std::sin((kinds[k] == 2 ? 0.09 : 0.04) * static_cast<double>(f)));
  return clip;
}

// --share shares as key U does: the same files, the same chart.
TEST_F(CommandFixture, ShareWritesWhatKeyUAndMWrite) {
  ASSERT_TRUE(WriteWav(BeatHits({1, 2, 1, 1, 2}), sound.string()).Ok());
  SliceEditor layout;
  for (int tick : {48, 96, 144, 192}) layout.layout.markers[tick] = 1;
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(layout.layout));

  Session session;
  session.Drop({sound.string()});
  session.Frames(1);
  session.Editor().layout = layout.layout;
  session.Tap(key::U);
  session.Answer(true);
  session.Tap(key::M);
  session.Answer(true);
  session.Tap(key::L);
  const std::vector<std::uint8_t> chartByKey = ReadFileBytes(folder / "loop.bms");
  const auto byKey = TakeSlices(folder);
  fs::remove(folder / "loop.bms");
  // The first slice starts a frame later than the others (the shift's frame
  // is truncated toward zero), so it is one frame shorter and shares with none.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : byKey) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"loop_000.wav", "loop_001.wav", "loop_002.wav"}));

  const Captured run = RunExport({"--export", sound.string(), "--share", "--bms"});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  EXPECT_EQ(TakeSlices(folder), byKey);
  EXPECT_EQ(ReadFileBytes(folder / "loop.bms"), chartByKey);
  const ReadBms read = ReadBmsText(std::string(chartByKey.begin(), chartByKey.end()));
  EXPECT_EQ(read.wavs, (std::map<int, std::string>{{1, "loop_000.wav"}, {2, "loop_001.wav"}, {3, "loop_002.wav"}}));
  std::vector<int> notes;
  for (const auto& [tick, number] : read.notes) notes.push_back(number);
  EXPECT_EQ(notes, (std::vector<int>{1, 2, 3, 3, 2}));
  EXPECT_NE(run.text.find("004/005 shares " + (folder / "loop_002.wav").string()), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("5 slices, 3 files written (2 share a file)"), std::string::npos) << run.text;
}

TEST_F(CommandFixture, StaleFilesAreNamedAndKept) {
  SliceEditor layout;
  WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(layout.layout));
  WriteFileBytes(folder / "loop_001.wav", {1, 2, 3});
  const Captured run = RunExport({"--export", sound.string(), "--bms"});
  EXPECT_EQ(run.exitCode, 0) << run.text;
  EXPECT_NE(run.text.find("1 files of an earlier export remain"), std::string::npos) << run.text;
  EXPECT_TRUE(fs::exists(folder / "loop_001.wav")) << "not deleted";
  const std::vector<std::uint8_t> bytes = ReadFileBytes(folder / "loop.bms");
  EXPECT_EQ(ReadBmsText(std::string(bytes.begin(), bytes.end())).base, 36);
}

}  // namespace

namespace {

// A second stem beside the fixture: bass.wav, one second, its own layout.
struct TwoStems : CommandFixture {
  void SetUp() override {
    CommandFixture::SetUp();
    bass = folder / "bass.wav";
    SoundClip clip = Fixture();
    clip.entryCount /= 2;
    clip.entries.resize(static_cast<std::size_t>(clip.entryCount));
    ASSERT_TRUE(WriteWav(clip, bass.string()).Ok());
    SliceLayout loopLayout;
    for (int tick : {48, 96, 144}) loopLayout.markers[tick] = 1;
    WriteFileBytes(SaveFileName(sound.string()), SaveFileBytes(loopLayout));
    SliceLayout bassLayout;
    for (int tick : {24, 48}) bassLayout.markers[tick] = 1;
    WriteFileBytes(SaveFileName(bass.string()), SaveFileBytes(bassLayout));
  }
  fs::path bass;
};

TEST_F(TwoStems, EachSoundIsSlicedAndOneChartNumbersThemOnAcross) {
  const Captured alone = RunExport({"--export", sound.string(), "--start", "0E", "--ff"});
  ASSERT_EQ(alone.exitCode, 0) << alone.text;
  const auto loopAlone = TakeSlices(folder);

  const Captured run = RunExport({"--export", sound.string(), bass.string(), "--bms", "--start", "0E", "--ff"});
  ASSERT_EQ(run.exitCode, 0) << run.text;
  EXPECT_NE(run.text.find("7 slices written"), std::string::npos) << run.text;
  EXPECT_EQ(TakeSlices(folder), loopAlone) << "the first stem's slices as it alone gives them";
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(fs::exists(folder / ("bass_00" + std::to_string(k) + ".wav"))) << k;

  const std::vector<std::uint8_t> bytes = ReadFileBytes(folder / "loop.bms");
  const ReadBms read = ReadBmsText(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.title, "loop");
  // 0E 0F, then FF numbering across: 10 11, and bass on from 12.
  EXPECT_EQ(read.wavs, (std::map<int, std::string>{{14, "loop_000.wav"},
                                                   {15, "loop_001.wav"},
                                                   {36, "loop_002.wav"},
                                                   {37, "loop_003.wav"},
                                                   {38, "bass_000.wav"},
                                                   {39, "bass_001.wav"},
                                                   {40, "bass_002.wav"}}));
  EXPECT_EQ(read.everyNote, (std::multimap<int, int>{
                                {0, 14}, {0, 38}, {24, 39}, {48, 15}, {48, 40}, {96, 36}, {144, 37}}))
      << "the stems start together: their notes share ticks";
}

TEST_F(TwoStems, TheChartGoesToTheFileGivenAndNamesTheSlicesFromThere) {
  fs::create_directory(folder / "charts");
  const fs::path chart = folder / "charts" / "song.bms";
  const Captured run = RunExport({"--export", bass.string(), sound.string(), "--bms=" + chart.string()});
  ASSERT_EQ(run.exitCode, 0) << run.text;
  EXPECT_FALSE(fs::exists(folder / "bass.bms"));
  const std::vector<std::uint8_t> bytes = ReadFileBytes(chart);
  const ReadBms read = ReadBmsText(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.title, "bass") << "named after the first sound";
  EXPECT_EQ(read.wavs.at(1), "../bass_000.wav");
  EXPECT_EQ(read.wavs.at(4), "../loop_000.wav") << "loop numbered on after bass's three";
  EXPECT_EQ(read.wavs.size(), 7u);
}

TEST_F(TwoStems, ASoundThatCannotBeUsedStopsTheExportBeforeAnyIsWritten) {
  fs::remove(SaveFileName(bass.string()));
  const Captured run = RunExport({"--export", sound.string(), bass.string(), "--bms"});
  EXPECT_EQ(run.exitCode, 2) << run.text;
  EXPECT_NE(run.text.find("no save file " + SaveFileName(bass.string())), std::string::npos) << run.text;
  EXPECT_TRUE(TakeSlices(folder).empty()) << "the first sound's slices are not written either";
  EXPECT_FALSE(fs::exists(folder / "bass_000.wav"));
  EXPECT_FALSE(fs::exists(folder / "loop.bms"));
}

// The chart takes the first stem's BPM: a stem at another is said, once,
// whichever chart is written, and nothing without a chart.
TEST_F(TwoStems, AStemAtAnotherBpmThanTheFirstIsSaid) {
  SliceLayout bassLayout;
  bassLayout.bpmWhole = 128;
  bassLayout.bpmHundredths = 50;
  WriteFileBytes(SaveFileName(bass.string()), SaveFileBytes(bassLayout));
  const std::string said = "the stems' BPMs differ (bass.wav is at 128.50 BPM): the chart takes the first stem's, 120.00 BPM";
  const struct {
    std::vector<std::string> charts;
    bool saysIt;
  } cases[] = {{{"--bms"}, true}, {{"--bmson"}, true}, {{"--bms", "--bmson"}, true}, {{}, false}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--export", sound.string(), bass.string()};
    args.insert(args.end(), c.charts.begin(), c.charts.end());
    const Captured run = RunExport(args);
    ASSERT_EQ(run.exitCode, 0) << run.text;
    const std::size_t at = run.text.find(said);
    EXPECT_EQ(at != std::string::npos, c.saysIt) << run.text;
    if (at != std::string::npos) {
      EXPECT_EQ(run.text.find(said, at + 1), std::string::npos) << "once";
    }
  }
  const Captured same = RunExport({"--export", sound.string(), bass.string(), "--bms", "--bpm", "128.5"});
  EXPECT_EQ(same.text.find("BPMs differ"), std::string::npos) << "--bpm gives every stem one";
}

// A second sound equal to the first plays the first's files: none of its
// own is written, its notes are the first's numbers, and the file each
// slice shares is named on its line with control characters spelled out.
TEST_F(TwoStems, WithShareASoundEqualToAnEarlierOnePlaysItsFiles) {
  const struct {
    std::string first;
    bool chart;  // a .bms carries no control character in a name
  } cases[] = {
      {"first", true},
#ifndef _WIN32
      {"esc\x1B[2J", false},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const fs::path first = folder / (c.first + ".wav"), copy = folder / (c.first + "copy.wav");
    for (const fs::path& path : {first, copy}) {
      fs::copy_file(sound, path);
      fs::copy_file(SaveFileName(sound.string()), SaveFileName(path.string()));
    }
    std::vector<std::string> args = {"--export", first.string(), copy.string(), "--share"};
    if (c.chart) args.push_back("--bms");
    const Captured run = RunExport(args);
    ASSERT_EQ(run.exitCode, 0) << run.text;
    EXPECT_FALSE(fs::exists(folder / (c.first + "copy_000.wav")));
    EXPECT_NE(run.text.find("8 slices, 4 files written (4 share a file)"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("004/004 shares " + TerminalText((folder / (c.first + "_003.wav")).string())),
              std::string::npos)
        << run.text;
    EXPECT_EQ(run.text.find('\x1B'), std::string::npos) << run.text;
    if (!c.chart) continue;
    const std::vector<std::uint8_t> bytes = ReadFileBytes(folder / (c.first + ".bms"));
    const ReadBms read = ReadBmsText(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(read.wavs.size(), 4u) << "only the first sound's numbers are defined";
    EXPECT_EQ(read.everyNote.size(), 8u);
    for (const auto& [tick, number] : read.everyNote) EXPECT_LE(number, 4) << "at " << tick;
  }
}

TEST_F(TwoStems, PastZzTheChartIsWrittenInBase62) {
  const Captured run = RunExport({"--export", sound.string(), bass.string(), "--bms", "--start", "ZX"});
  ASSERT_EQ(run.exitCode, 0) << run.text;
  EXPECT_NE(run.text.find("(#BASE 62: its WAV numbers pass ZZ)"), std::string::npos) << run.text;
  const std::vector<std::uint8_t> bytes = ReadFileBytes(folder / "loop.bms");
  const ReadBms read = ReadBmsText(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.base, 62);
  EXPECT_EQ(read.wavs.size(), 7u);
  EXPECT_EQ(read.wavs.rbegin()->first, 1293 + 6);
}

}  // namespace

/*
 * Checks how the export command turns detected hits or MIDI notes into slice markers, from reading
 * its options to the printed ticks and the slices written. The parsing test needs no files; for
 * each other test the fixture writes a new sound, then the test runs the command and compares its
 * exit code, output and folder. Ticks run 48 to a beat, so 120 BPM gives 96 a second.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/save_file.h"
#include "fixtures/midi_fixtures.h"
#include "program/command_line.h"
#include "program/export_command.h"
#include "slicing/tick_mapping.h"
#include "sound/wav_writer.h"
#include "support/hit_sound.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct Ran {
  int exitCode;
  std::string out;
  std::string err;
};

// Parses and exports inside the test process with the two streams captured apart, so the marker
// list can be compared exactly without error lines mixed in.
Ran RunCommand(const std::vector<std::string>& args) {
  CapturedStream out;
  CapturedStream err;
  const int code = RunExportCommand(ParseCommandLine(args), err.file(), out.file());
  return {code, out.Text(), err.Text()};
}

// Hits near the eighths of 120 BPM at the default shift, a little off the lines.
struct HitFiles : testing::Test {
  void SetUp() override {
    folder = FreshTestFolder();
    sound = (folder / "hits.wav").string();
    std::vector<std::int64_t> hits;
    // Ticks 49, 70, 95 and 145 miss the grid by one or two, so the tests see 48, 72, 96 and 144
    // only if hits are snapped.
    for (double tick : {24.0, 49.0, 70.0, 95.0, 145.0}) hits.push_back(TickToSample({12000, -4, 44100}, static_cast<std::int64_t>(tick)));
    ASSERT_TRUE(WriteWav(HitSound(44100, 2, 44100 * 2, hits), sound).Ok());
  }
  fs::path folder;
  std::string sound;
};

}  // namespace

TEST(ProposalCommandLine, ReadsTheOptionsAndRefusesBadValues) {
  const CommandLine line = ParseCommandLine(
      {"--export", "a.wav", "--onsets=0.02", "--bpm", "174.5", "--grid", "32", "--midi", "a.mid", "--print-markers"});
  ASSERT_EQ(line.mode, CommandLine::Mode::Export) << line.error;
  EXPECT_DOUBLE_EQ(line.onsetSensitivity, 0.02);
  EXPECT_EQ(line.bpm100, 17450);
  EXPECT_EQ(line.grid, 32);
  EXPECT_EQ(line.midiPath, "a.mid");
  EXPECT_TRUE(line.printMarkers);
  // One number holds three states: negative without the option, 0 for the bare option, positive
  // for a given value. A written 0 is among the refused values below.
  EXPECT_DOUBLE_EQ(ParseCommandLine({"--export", "a.wav", "--onsets"}).onsetSensitivity, 0);
  EXPECT_LT(ParseCommandLine({"--export", "a.wav"}).onsetSensitivity, 0);
  const CommandLine editor = ParseCommandLine({"a.wav", "--midi", "b.mid"});
  EXPECT_EQ(editor.mode, CommandLine::Mode::Editor);
  EXPECT_EQ(editor.soundPath, "a.wav");
  EXPECT_EQ(editor.midiPath, "b.mid");

  // The last three rows have no --export: there --midi needs both a sound and a file, and --onsets
  // is refused.
  const std::vector<std::vector<std::string>> bad = {
      {"--export", "a.wav", "--onsets=0"},   {"--export", "a.wav", "--onsets=x"},
      {"--export", "a.wav", "--onsets=1.5"}, {"--export", "a.wav", "--bpm", "29"},
      {"--export", "a.wav", "--bpm"},        {"--export", "a.wav", "--bpm", "-120"},
      {"--export", "a.wav", "--grid", "10"}, {"--export", "a.wav", "--midi"},
      {"a.wav", "--midi"},                   {"--midi", "b.mid"},
      {"a.wav", "--onsets"},
  };
  for (const auto& args : bad) {
    const CommandLine refused = ParseCommandLine(args);
    EXPECT_EQ(refused.mode, CommandLine::Mode::Invalid) << testing::PrintToString(args);
    EXPECT_FALSE(refused.error.empty());
  }
}

TEST_F(HitFiles, OnsetsBecomeMarkersWithoutASaveFile) {
  const Ran listed = RunCommand({"--export", sound, "--onsets", "--print-markers"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "0\n24\n48\n72\n96\n144\n");
  const Ran eighths = RunCommand({"--export", sound, "--onsets", "--grid", "8", "--print-markers"});
  EXPECT_EQ(eighths.out, "0\n24\n48\n72\n96\n144\n");
  const Ran exported = RunCommand({"--export", sound, "--onsets"});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  // Marker 0 and the five hits make six slices, numbered 000 to 005.
  EXPECT_TRUE(fs::exists(folder / "hits_005.wav"));
  EXPECT_FALSE(fs::exists(folder / "hits_006.wav"));
  EXPECT_FALSE(fs::exists(folder / "hits.mvl"));  // nothing saved
}

TEST_F(HitFiles, OnsetsJoinTheSaveFilesMarkersAtItsBpm) {
  SliceLayout layout;
  layout.markers[12] = 1;
  ASSERT_TRUE(WriteFileBytes(folder / "hits.mvl", SaveFileBytes(layout)));
  EXPECT_EQ(RunCommand({"--export", sound, "--onsets", "--print-markers"}).out, "0\n12\n24\n48\n72\n96\n144\n");
  // At 60 BPM every hit lies half as many ticks in.
  EXPECT_EQ(RunCommand({"--export", sound, "--onsets", "--bpm", "60", "--print-markers"}).out, "0\n12\n24\n36\n48\n72\n");
  // Without --onsets or --midi the save file's markers alone.
  EXPECT_EQ(RunCommand({"--export", sound, "--print-markers"}).out, "0\n12\n");
}

TEST_F(HitFiles, MidiNotesBecomeMarkersAndABadFileStopsTheExport) {
  MidiTrackBytes track;
  track.NoteOn(240, 36).NoteOn(240, 38).NoteOn(160, 36).NoteOn(160, 36).End();  // 1/8, 1/8, then triplets
  // With 480 MIDI ticks to a quarter note against 48 here, the summed deltas 240, 480, 640 and 800
  // become 24, 48, 64 and 80. The last two are no multiples of 12, so notes are not pulled to
  // sixteenths.
  WriteFileBytes(folder / "a.mid", MidiFileBytes(0, 480, {track}));
  const Ran listed = RunCommand({"--export", sound, "--midi", (folder / "a.mid").string(), "--print-markers"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "0\n24\n48\n64\n80\n");

  MidiTrackBytes changing;
  // 500000 and 600000 microseconds a quarter note are 120 and 100 BPM; the change comes one
  // quarter note in, and the export must stop before its first slice.
  changing.Tempo(0, 500000).Tempo(480, 600000).NoteOn(0, 36).End();
  WriteFileBytes(folder / "b.mid", MidiFileBytes(0, 480, {changing}));
  const Ran refused = RunCommand({"--export", sound, "--midi", (folder / "b.mid").string()});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("its tempo changes along the way"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(folder / "hits_000.wav"));
}

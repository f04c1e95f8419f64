/*
 * Runs argument lists, given without the program's own name, through ParseCommandLine and checks
 * the CommandLine that comes back. Most tests are a table of rows and one loop over it. A list
 * that cannot be used comes back as Mode::Invalid with a message in error. For the modes that need
 * no window, RunMode passes the parsed line on to RunCommandMode, which gets two captured streams
 * to write to and returns an exit code.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "program/program.h"
#include "support/test_files.h"

using Mode = CommandLine::Mode;

TEST(CommandLine, ReadsEachMode) {
  // An option that takes a value claims the next word even when it starts with a minus, as in
  // --silence -72; only then are the remaining words judged as options or sounds.
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    std::string path;
    // -48 is the default and is expected in every mode, also where nothing is exported. 0 and -72
    // are accepted here while -50 and -18 are refused in the next test, so the option takes set
    // values and not just any number.
    int silenceDb;
  } cases[] = {
      {{}, Mode::Editor, "", -48},
      {{"my loop.wav"}, Mode::Editor, "my loop.wav", -48},
      {{"--help"}, Mode::Help, "", -48},
      {{"-h"}, Mode::Help, "", -48},
      {{"--version"}, Mode::Version, "", -48},
      {{"--export", "a.wav"}, Mode::Export, "a.wav", -48},
      {{"--export", "a.wav", "--silence", "0"}, Mode::Export, "a.wav", 0},
      {{"--export", "--silence", "-72", "a.ogg"}, Mode::Export, "a.ogg", -72},
      {{"--write-demo", "/tmp/d.wav"}, Mode::WriteDemo, "/tmp/d.wav", -48},
      // After "--" nothing is an option, so a name may start with "-".
      {{"--", "-loop.wav"}, Mode::Editor, "-loop.wav", -48},
      {{"--", "--help"}, Mode::Editor, "--help", -48},
      {{"--", "-"}, Mode::Editor, "-", -48},
      {{"--"}, Mode::Editor, "", -48},
      {{"--export", "--silence", "-24", "--", "-a.wav"}, Mode::Export, "-a.wav", -24},
      {{"--export", "a.wav", "--"}, Mode::Export, "a.wav", -48},
      {{"--write-demo", "--", "--d.wav"}, Mode::WriteDemo, "--d.wav", -48},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.mode, c.mode) << testing::PrintToString(c.args) << " " << line.error;
    EXPECT_EQ(line.soundPath, c.path);
    EXPECT_EQ(line.silenceDb, c.silenceDb);
  }
}

TEST(CommandLine, RefusesWhatItCannotUse) {
  // Some rows are wrong only in combination: --print-markers and --midi are refused with a second
  // sound, and --quality 5 because no Ogg output is asked for. --start needs exactly two base-36
  // digits other than 00, so 1 and 001 fail by their length and 0! by its second character.
  const std::vector<std::vector<std::string>> cases = {
      {"--export"},
      {"--export", "a.wav", "--silence"},
      {"--export", "a.wav", "--silence", "-50"},
      {"--export", "a.wav", "--silence", "-18"},
      {"--export", "a.wav", "--silence", "-48dB"},
      {"--export", "a.wav", "b.wav", "--print-markers"},
      {"--export", "a.wav", "b.wav", "--midi", "a.mid"},
      {"--export", "a.wav", "", "b.wav"},
      {"--export", "a.wav", "--start"},
      {"--export", "a.wav", "--start", "00"},
      {"--export", "a.wav", "--start", "1"},
      {"--export", "a.wav", "--start", "001"},
      {"--export", "a.wav", "--start", "0!"},
      {"--export", "a.wav", "--bms="},
      {"--write-demo"},
      {"--export", "a.wav", "--format"},
      {"--export", "a.wav", "--format", "mp3"},
      {"--export", "a.wav", "--quality", "5"},
      {"--export", "a.wav", "--format", "ogg", "--quality", "11"},
      {"--export", "a.wav", "--format", "ogg", "--quality", "q5"},
      {"--export", "a.wav", "--rate", "48000"},
      {"--export", "a.wav", "--rate"},
  };
  for (const auto& args : cases) {
    const CommandLine line = ParseCommandLine(args);
    EXPECT_EQ(line.mode, Mode::Invalid) << testing::PrintToString(args);
    EXPECT_FALSE(line.error.empty());
  }
}

TEST(CommandLine, ReadsTheOutputOfTheExport) {
  struct Case {
    std::vector<std::string> args;
    // One value holds both the file type and the rate: ogg gives Ogg, and ogg with --rate 44100
    // gives Ogg44k. A row puts --quality before --format, so whether the two fit can be judged
    // only once the whole list is read.
    OutputFormat format;
    double quality;
    bool bms;
    bool share = false;
  } cases[] = {
      {{"--export", "a.wav"}, OutputFormat::Wav, 5, false},
      {{"--export", "a.wav", "--format", "wav", "--rate", "44100"}, OutputFormat::Wav44k, 5, false},
      {{"--export", "a.wav", "--format", "ogg"}, OutputFormat::Ogg, 5, false},
      {{"--export", "--quality", "-1", "--format", "ogg", "a.wav", "--bms"}, OutputFormat::Ogg, -1, true},
      {{"--export", "a.wav", "--rate", "44100", "--format", "ogg", "--quality", "7.5"}, OutputFormat::Ogg44k, 7.5, false},
      {{"--export", "a.wav", "--bms"}, OutputFormat::Wav, 5, true},
      {{"--export", "--share", "a.wav", "--bms"}, OutputFormat::Wav, 5, true, true},
      {{"--export", "a.wav", "--share"}, OutputFormat::Wav, 5, false, true},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.mode, Mode::Export) << testing::PrintToString(c.args) << line.error;
    EXPECT_EQ(line.output.format, c.format) << testing::PrintToString(c.args);
    // Comparing doubles exactly works because 5, -1 and 7.5 have exact binary forms; a row with
    // 0.1 would depend on how the parser rounds.
    EXPECT_EQ(line.output.oggQuality, c.quality);
    EXPECT_EQ(line.writeBms, c.bms);
    EXPECT_EQ(line.shareDuplicates, c.share);
    EXPECT_EQ(line.soundPath, "a.wav");
  }
}

TEST(CommandLine, ReadsTheBmsonChartAndItsFile) {
  struct Case {
    std::vector<std::string> args;
    bool bmson;
    std::string file;
    std::string error;  // empty: accepted
  } cases[] = {
      {{"--export", "a.wav"}, false, "", ""},
      {{"--export", "a.wav", "--bmson"}, true, "", ""},
      {{"--export", "--bmson=charts/a b.bmson", "a.wav", "--bms"}, true, "charts/a b.bmson", ""},
      {{"--export", "a.wav", "--bmson="}, false, "", "--bmson= needs a file name"},
      {{"a.wav", "--bmson"}, false, "", "--bmson goes with --export"},
      {{"a.wav", "--bmson=x.bmson"}, false, "", "--bmson=x.bmson goes with --export"},
      {{"--export", "a.wav", "--bmsonx"}, false, "", "unknown option '--bmsonx'"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.error, c.error) << testing::PrintToString(c.args);
    // A refused row is done once its message matches; its bmson and file entries are not compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(line.writeBmson, c.bmson) << testing::PrintToString(c.args);
    EXPECT_EQ(line.bmsonPath, c.file);
  }
}

TEST(CommandLine, ReadsSeveralSoundsAndTheirNumbering) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> sounds;
    // The two characters of --start are read in base 36, in upper or lower case: 0A is 10, 10 is
    // 36 and zz is 35 * 36 + 35 = 1295. 0 stands for no --start, which cannot clash with a given
    // number because 00 is refused.
    int startNumber;
    bool ff;
    std::string bmsPath;
  } cases[] = {
      {{"--export", "a.wav"}, {"a.wav"}, 0, false, ""},
      {{"--export", "drums.wav", "bass.ogg", "--bms"}, {"drums.wav", "bass.ogg"}, 0, false, ""},
      {{"--export", "--start", "0A", "a.wav", "--ff", "b.wav", "c.wav"}, {"a.wav", "b.wav", "c.wav"}, 10, true, ""},
      {{"--export", "a.wav", "--start", "zz"}, {"a.wav"}, 1295, false, ""},
      {{"--export", "a.wav", "--start", "10", "--bms=song/all.bms"}, {"a.wav"}, 36, false, "song/all.bms"},
      {{"--export", "a.wav", "--", "--b.wav"}, {"a.wav", "--b.wav"}, 0, false, ""},
      {{"drums.wav", "bass.wav", "keys.ogg"}, {"drums.wav", "bass.wav", "keys.ogg"}, 0, false, ""},
      {{"--", "a.wav", "-b.wav"}, {"a.wav", "-b.wav"}, 0, false, ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_NE(line.mode, Mode::Invalid) << testing::PrintToString(c.args) << line.error;
    EXPECT_EQ(line.soundPaths, c.sounds) << testing::PrintToString(c.args);
    // Each row must list at least one sound, since front() of an empty vector is undefined.
    EXPECT_EQ(line.soundPath, c.sounds.front());
    EXPECT_EQ(line.startNumber, c.startNumber) << testing::PrintToString(c.args);
    EXPECT_EQ(line.ffNumbering, c.ff);
    EXPECT_EQ(line.bmsPath, c.bmsPath);
    // The expected value is worked out from the row: either a chart file was named or a bare --bms
    // is among the arguments. The search compares whole words, so --bms=song/all.bms does not
    // match it and the path decides. A row must not put --bms after "--", where it would be a
    // sound.
    EXPECT_EQ(line.writeBms, !c.bmsPath.empty() || std::find(c.args.begin(), c.args.end(), "--bms") != c.args.end());
  }
}

// An option is never taken for a sound: a typo must not open a file named after it.
TEST(CommandLine, RefusesAnOptionItDoesNotKnowOrInTheWrongPlace) {
  struct Case {
    std::vector<std::string> args;
    // The exact text tells the faults apart, such as an unknown option, a known one without
    // --export, and a mode that is not the first argument. Names are matched whole, so --versions
    // is not taken for --version.
    std::string error;
  } cases[] = {
      {{"--verbose"}, "unknown option '--verbose'"},
      {{"-x", "a.wav"}, "unknown option '-x'"},
      {{"a.wav", "-x"}, "unknown option '-x'"},
      {{"-"}, "unknown option '-'"},
      {{"--versions"}, "unknown option '--versions'"},
      {{"--export", "a.wav", "--silent", "0"}, "unknown option '--silent'"},
      {{"--export", "-a.wav"}, "unknown option '-a.wav'"},
      {{"--write-demo", "-d.wav"}, "unknown option '-d.wav'"},
      {{"--silence", "-24", "a.wav"}, "--silence goes with --export"},
      {{"a.wav", "--bms"}, "--bms goes with --export"},
      {{"--format", "ogg", "a.wav"}, "--format goes with --export"},
      {{"a.wav", "--export"}, "'--export' must be the first argument"},
      {{"--export", "a.wav", "--write-demo"}, "'--write-demo' must be the first argument"},
      {{"--export", "--"}, "--export needs a sound file"},
      // After "--" an option's name is a second sound.
      {{"--export", "--print-markers", "--", "a.wav", "--silence"}, "--print-markers takes one sound"},
      {{"a.wav", "--bms=a.bms"}, "--bms=a.bms goes with --export"},
      {{"a.wav", "--start", "01"}, "--start goes with --export"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.mode, Mode::Invalid) << testing::PrintToString(c.args);
    EXPECT_EQ(line.error, c.error) << testing::PrintToString(c.args);
  }
}

namespace {

struct ModeRun {
  // Empty when the line is the editor's and RunCommandMode has nothing to run; this differs from
  // 0, which is a finished run that went well.
  std::optional<int> exitCode;
  std::string out, err;
};

ModeRun RunMode(const std::vector<std::string>& args) {
  CapturedStream out;
  CapturedStream err;
  ModeRun run;
  run.exitCode = RunCommandMode(ParseCommandLine(args), out.file(), err.file());
  run.out = out.Text();
  run.err = err.Text();
  return run;
}

}  // namespace

TEST(CommandLine, EachModeWithoutAWindowPrintsWhereItShouldAndExitsWithItsCode) {
  // The version macro is joined to its neighbours as a string literal, so the build must define it
  // with quotes. The usage goes to out when it is asked for, but to err with exit code 2 after a
  // refusal, so a pipe reading out gets nothing from bad arguments.
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exitCode;
    std::string out, err;
  } cases[] = {
      {{"--help"}, 0, UsageText(), ""},
      // The version is the one the build names in its project.
      {{"--version"}, 0, "morvelanII " MORVELANII_EXPECTED_VERSION "\n", ""},
      {{"--bogus", "a.wav"}, 2, "", "morvelanii: unknown option '--bogus'\n\n" + UsageText()},
      {{"a.wav"}, std::nullopt, "", ""},  // the editor's: no mode of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ModeRun run = RunMode(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The usage is where a terminal user learns what SOUND may be.
TEST(CommandLine, TheUsageNamesEverySoundFormatTheEditorOpens) {
  // The search is case-sensitive and takes a match anywhere in the text, so a lower-case wav does
  // not count as WAV. The list is kept by hand: a format added to the editor is not asked for
  // until it is added here.
  for (const char* format : {"WAV", "Ogg Vorbis", "FLAC", "AIFF", "MP3"})
    EXPECT_NE(UsageText().find(format), std::string::npos) << format;
}

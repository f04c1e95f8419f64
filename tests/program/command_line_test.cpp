#include "program/command_line.h"

#include <gtest/gtest.h>

using Mode = CommandLine::Mode;

TEST(CommandLine, ReadsEachMode) {
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    std::string path;
    int silenceDb;
  } cases[] = {
      {{}, Mode::Editor, "", -48},
      {{"my loop.wav"}, Mode::Editor, "my loop.wav", -48},
      {{"--help"}, Mode::Help, "", -48},
      {{"--export", "a.wav"}, Mode::Export, "a.wav", -48},
      {{"--export", "a.wav", "--silence", "0"}, Mode::Export, "a.wav", 0},
      {{"--export", "--silence", "-72", "a.ogg"}, Mode::Export, "a.ogg", -72},
      {{"--write-demo", "/tmp/d.wav"}, Mode::WriteDemo, "/tmp/d.wav", -48},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.mode, c.mode) << testing::PrintToString(c.args);
    EXPECT_EQ(line.soundPath, c.path);
    EXPECT_EQ(line.silenceDb, c.silenceDb);
  }
}

TEST(CommandLine, RefusesWhatItCannotUse) {
  const std::vector<std::vector<std::string>> cases = {
      {"--export"},
      {"--export", "a.wav", "--silence"},
      {"--export", "a.wav", "--silence", "-50"},
      {"--export", "a.wav", "--silence", "-18"},
      {"--export", "a.wav", "--silence", "-48dB"},
      {"--export", "a.wav", "b.wav"},
      {"a.wav", "b.wav"},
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
    OutputFormat format;
    double quality;
    bool bms;
  } cases[] = {
      {{"--export", "a.wav"}, OutputFormat::Wav, 5, false},
      {{"--export", "a.wav", "--format", "wav", "--rate", "44100"}, OutputFormat::Wav44k, 5, false},
      {{"--export", "a.wav", "--format", "ogg"}, OutputFormat::Ogg, 5, false},
      {{"--export", "--quality", "-1", "--format", "ogg", "a.wav", "--bms"}, OutputFormat::Ogg, -1, true},
      {{"--export", "a.wav", "--rate", "44100", "--format", "ogg", "--quality", "7.5"}, OutputFormat::Ogg44k, 7.5, false},
      {{"--export", "a.wav", "--bms"}, OutputFormat::Wav, 5, true},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.mode, Mode::Export) << testing::PrintToString(c.args) << line.error;
    EXPECT_EQ(line.output.format, c.format) << testing::PrintToString(c.args);
    EXPECT_EQ(line.output.oggQuality, c.quality);
    EXPECT_EQ(line.writeBms, c.bms);
    EXPECT_EQ(line.soundPath, "a.wav");
  }
}

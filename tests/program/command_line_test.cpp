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
  };
  for (const auto& args : cases) {
    const CommandLine line = ParseCommandLine(args);
    EXPECT_EQ(line.mode, Mode::Invalid) << testing::PrintToString(args);
    EXPECT_FALSE(line.error.empty());
  }
}

/*
 * Checks the text form of a project file, which lists a chart's stems one path per line, relative
 * to the folder the project file lies in. One list is written and read back, and the reader also
 * gets line ends, folders and bytes it may meet from elsewhere. The paths are only names here, so
 * no sound has to exist on disk.
 */
#include "chart/project_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Compared as paths: Windows spells the separators of a joined path its own way.
std::optional<std::vector<std::filesystem::path>> AsPaths(const std::optional<std::vector<std::string>>& paths) {
  // A failed parse stays nullopt, so it cannot pass for the empty list that an empty text gives.
  if (!paths) return std::nullopt;
  return std::vector<std::filesystem::path>(paths->begin(), paths->end());
}

TEST(ProjectFile, NamesEachStemFromItsFolderAndReadsThemBack) {
  const std::vector<std::string> stems = {"/song/drums.wav", "/song/bass/bass line.ogg", "/other/keys.flac"};
  const std::string text = ProjectFileText(stems, "/song/drums.mvp");
  // /other lies outside /song, so the third stem climbs one folder with ../ first.
  EXPECT_EQ(text, "drums.wav\nbass/bass line.ogg\n../other/keys.flac\n");
  EXPECT_EQ(AsPaths(ParseProjectFile(text, "/song/drums.mvp")), AsPaths(stems));
}

TEST(ProjectFile, ReadsWhatAHandOrAnotherSystemWrote) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::vector<std::string>> stems;
  } cases[] = {
      {"CR LF and blank lines", "a.wav\r\n\r\n\nb.wav\r\n", std::vector<std::string>{"/p/a.wav", "/p/b.wav"}},
      {"no last line end", "a.wav", std::vector<std::string>{"/p/a.wav"}},
      {"an absolute path as it is", "/q/c.wav\n", std::vector<std::string>{"/q/c.wav"}},
      {"folders up and down", "x/../y/./d.wav\n", std::vector<std::string>{"/p/y/d.wav"}},
      {"Japanese names", "ドラム.wav\n", std::vector<std::string>{"/p/ドラム.wav"}},
      {"empty", "", std::vector<std::string>{}},
      {"not UTF-8", "a\xff.wav\n", std::nullopt},
      {"a control character", "a\tb.wav\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AsPaths(ParseProjectFile(c.text, "/p/song.mvp")), AsPaths(c.stems)) << c.what;
}

TEST(ProjectFile, IsNamedAfterTheFirstStemAndKnownByItsExtension) {
  EXPECT_EQ(ProjectFileName("/song/drums.wav"), "/song/drums.mvp");
  for (const char* name : {"a.mvp", "/x/A.MVP", "b.Mvp"}) EXPECT_TRUE(IsProjectFileName(name)) << name;
  // "mvp" has no dot, and in "a.mvp.wav" only the last extension counts.
  for (const char* name : {"a.wav", "mvp", "a.mvp.wav", ""}) EXPECT_FALSE(IsProjectFileName(name)) << name;
}

}  // namespace

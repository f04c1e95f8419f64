#include "screen/path_fitting.h"

#include <gtest/gtest.h>

#include "box_glyphs.h"
#include "screen/dialog_box.h"

// BoxGlyphs: ASCII advances 6 px, every other character 12 ("…" and "：" included).
TEST(PathFitting, DropsWholeFoldersBeforeTheFileName) {
  BoxGlyphs glyphs;
  const struct {
    const char* line;
    int maxWidth;
    const char* fitted;
  } cases[] = {
      // Fits: untouched (25 characters, 150 px).
      {"/home/myself/kit/loop.wav", 150, "/home/myself/kit/loop.wav"},
      // The folders after the first go one by one, the first one last.
      {"/home/myself/kit/loop.wav", 149, "/home/…/kit/loop.wav"},
      {"/home/myself/kit/loop.wav", 125, "/home/…/loop.wav"},
      {"/home/myself/kit/loop.wav", 101, "/…/loop.wav"},
      // Nothing left to drop: the file name stays whole (clipped where drawn).
      {"/home/myself/kit/loop.wav", 30, "/…/loop.wav"},
      {"loop.wav", 24, "loop.wav"},
      // Text before the path and a reason after the full-width colon stay.
      {"保存しました：/home/myself/kit/loop.mvl", 84 + 102, "保存しました：/home/…/loop.mvl"},
      {"/home/myself/kit/loop.mvl：Input/output error", 102 + 12 + 108, "/home/…/loop.mvl：Input/output error"},
      // Windows paths, drive letter kept.
      {"C:\\Users\\me\\kit\\loop.wav", 130, "C:\\Users\\…\\loop.wav"},
      // An empty folder ("//") is no folder of its own.
      {"/home//loop.wav", 80, "/…/loop.wav"},
  };
  for (const auto& c : cases) {
    const std::string fitted = FitPathToWidth(&glyphs, c.line, c.maxWidth);
    EXPECT_EQ(fitted, c.fitted) << c.line << " in " << c.maxWidth;
  }
}

TEST(PathFitting, KeepsTheLineWithoutAFaceToMeasure) {
  EXPECT_EQ(FitPathToWidth(nullptr, "/home/me/kit/loop.wav", 1), "/home/me/kit/loop.wav");
  BoxGlyphs glyphs;
  glyphs.available = false;
  EXPECT_EQ(FitPathToWidth(&glyphs, "/home/me/kit/loop.wav", 1), "/home/me/kit/loop.wav");
}

TEST(PathFitting, ANoticeWithALongPathKeepsItsFileName) {
  BoxGlyphs glyphs;
  std::string folder = "/home/me";
  for (int i = 0; i < 20; ++i) folder += "/素材";
  const std::string text = "2個のファイルを書き込めませんでした。\n最初のファイル：" + folder + "/drum loop_001.wav";
  DialogBox box(DialogKind::Notice, text, "", &glyphs);
  const std::vector<std::string>& lines = box.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "2個のファイルを書き込めませんでした。");
  EXPECT_NE(lines[1].find("/drum loop_001.wav"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("…"), std::string::npos) << lines[1];
  EXPECT_LE(MeasureText(&glyphs, lines[1]), Framebuffer::Width - 20 - 24);
}

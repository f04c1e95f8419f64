/*
 * Compares the strings and rows that the text functions build from plain values, without drawing
 * anything. Cursor positions are split into pages of 6144 ticks and measures of 192, and the
 * parameter lines are built afresh from the editor at each call, so a test changes fields and asks
 * again.
 */
#include "screen/screen_texts.h"

#include <gtest/gtest.h>

TEST(ScreenTexts, PageLineShowsPageMeasureAndGridStep) {
  // Tick 6756 is on page 2. Measures count on across pages: 6756 = 35 × 192 + 36, and 36 ticks are
  // 3 steps of 12 at grid 16. Steps round down, so tick 6143 at grid 8 is 191 ÷ 24 = 7.
  struct Case {
    std::int32_t cursor, grid;
    const char* expected;
  } cases[] = {
      {6756, 16, "PAGE:2/8  35seq 003/016"},
      {0, 16, "PAGE:1/8  0seq 000/016"},
      {191, 192, "PAGE:1/8  0seq 191/192"},
      {6143, 8, "PAGE:1/8  31seq 007/008"},
      {49152, 64, "PAGE:9/8  256seq 000/064"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageLine(c.cursor, c.grid), c.expected) << c.cursor << " " << c.grid;
}

TEST(ScreenTexts, StartNumberIsTwoBase36Digits) {
  // 100 = 2 × 36 + 28, and 28 is the letter S when A is 10. Two digits end at 35 × 36 + 35 = 1295.
  struct Case {
    std::int32_t number;
    const char* digits;
  } cases[] = {{1, "01"}, {9, "09"}, {10, "0A"}, {35, "0Z"}, {36, "10"}, {100, "2S"}, {1295, "ZZ"}};
  for (const Case& c : cases) EXPECT_EQ(StartNumberDigits(c.number), c.digits) << c.number;
}

TEST(ScreenTexts, ParameterLinesOfAFreshEditor) {
  const SliceEditor editor;
  const auto lines = ParameterLines(editor);
  const ScreenText expected[] = {
      {342, "[1..4] BPM：120.00"}, {360, "[5][6] 末端：40ms"},  {378, "[7][8]　 ずらし：4"},
      {396, "[0] 　　FF定義：OFF"},      {414, "[Q][W]　 .GLID：16"},     {432, "[A][S] 始番号：01"},
      {450, "[E][R] 無音切：-48db"},
  };
  // Goes by the number of lines returned, so a line added to ParameterLines needs its entry in
  // expected.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].y, expected[i].y);
    EXPECT_EQ(lines[i].text, expected[i].text);
  }
}

TEST(ScreenTexts, ParameterLinesFollowTheEditor) {
  SliceEditor editor;
  editor.layout.bpmWhole = 98, editor.layout.bpmHundredths = 50;
  // The line shows the shift with its sign reversed, -12 for 12.
  editor.layout.shift = 12;
  // Zero is not shown as a level but as the word for not cutting silence.
  editor.silenceDb = 0;
  editor.ffNumbering = true;
  editor.startNumber = 100;
  editor.grid = 192;
  editor.layout.tailMs = 1000;
  auto lines = ParameterLines(editor);
  EXPECT_EQ(lines[0].text, "[1..4] BPM：98.50");
  EXPECT_EQ(lines[1].text, "[5][6] 末端：1000ms");
  EXPECT_EQ(lines[2].text, "[7][8]　 ずらし：-12");
  EXPECT_EQ(lines[3].text, "[0] 　　FF定義：ON");
  EXPECT_EQ(lines[4].text, "[Q][W]　 .GLID：192");
  EXPECT_EQ(lines[5].text, "[A][S] 始番号：2S");
  EXPECT_EQ(lines[6].text, "[E][R] 無音切：しない");

  // Hundredths below 10 keep their leading zero, or 120.05 would read as 120.5.
  editor.layout.bpmWhole = 120, editor.layout.bpmHundredths = 5;
  EXPECT_EQ(ParameterLines(editor)[0].text, "[1..4] BPM：120.05");
}

TEST(ScreenTexts, KeyListKeepsItsRowsAndWideSpaces) {
  const auto& lines = KeyListLines();
  EXPECT_EQ(lines.front().y, 90);
  EXPECT_EQ(lines.front().text, "[Z]　配置・消去");
  // Rows are 18 apart: 90 + 8 × 18 = 234. The empty line has no entry of its own, so the next
  // index is already at 270.
  EXPECT_EQ(lines[8].y, 234);
  EXPECT_EQ(lines[8].text, "[Enter]　　　　（静）");
  EXPECT_EQ(lines[9].y, 270) << "an empty line at 252";
  EXPECT_EQ(lines.back().y, 306);
  EXPECT_EQ(lines.back().text, "[Ctrl+V] 小節ペースト");
}

TEST(ScreenTexts, SoundLines) {
  SoundClip mono = MakeEmptySound(22050, 1000, 16, 1);
  EXPECT_EQ(SoundFormatLine(mono), "SmpRate:22050　BitRate:16　Channel:Monoral　Samples:1000");
  SoundClip stereo = MakeEmptySound(44100, 12345, 16, 2);
  EXPECT_EQ(SoundFormatLine(stereo), "SmpRate:44100　BitRate:16　Channel:Stereo　Samples:12345");
  EXPECT_EQ(SavedDataLine(true), "保存データあり");
  EXPECT_EQ(SavedDataLine(false), "保存データなし");
  EXPECT_EQ(PlayingLine(true), "|>再生中");
  EXPECT_EQ(PlayingLine(false), "□停止中");
}

// The left panel under the real Japanese face: with the longest value of each
// setting, no text pixel reaches the editing area at x = 120, where the grid,
// tint and waveform would be drawn over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/linux/system_glyph_source.h"
#include "screen/screen_renderer.h"
#include "screen/output_line.h"
#include "screen/overlay_view.h"
#include "screen/screen_texts.h"

namespace {

constexpr int PanelRight = 120;  // the editing area's left edge

SystemGlyphSource& Font() {
  static SystemGlyphSource font;
  return font;
}

// The rightmost lit pixel of one line drawn at x = 4, or -1.
int RightmostLitX(const ScreenText& line) {
  ScreenRenderer renderer(&Font());
  renderer.DrawString(4, line.y, line.text);
  int right = -1;
  for (int y = 0; y < Framebuffer::Height; ++y)
    for (int x = 0; x < Framebuffer::Width; ++x)
      if (renderer.Frame().At(x, y) != 0xFF000000u) right = std::max(right, x);
  return right;
}

// Editors holding the widest value of every setting at once, and of each
// alternative where the widest is not obvious (digits differ in width).
std::vector<SliceEditor> WidestEditors() {
  std::vector<SliceEditor> editors;
  for (std::int32_t startNumber : {1295, 1294, 1188, 44}) {  // ZZ, ZY, X0, 18
    for (std::int32_t shift : {48, 44, -48}) {               // shown -48, -44, 48
      for (std::int32_t silenceDb : {-72, -48, 0}) {
        SliceEditor editor;
        editor.layout.bpmWhole = 999, editor.layout.bpmHundredths = 99;
        editor.layout.tailMs = 1000;
        editor.layout.shift = shift;
        editor.startNumber = startNumber;
        editor.silenceDb = silenceDb;
        editor.grid = 192;
        editors.push_back(editor);
      }
    }
  }
  SliceEditor eights;  // 8 is among the widest digits of a proportional face
  eights.layout.bpmWhole = 888, eights.layout.bpmHundredths = 88;
  eights.layout.tailMs = 888;
  editors.push_back(eights);
  SliceEditor ffOff;
  ffOff.ffNumbering = false;
  editors.push_back(ffOff);
  return editors;
}

TEST(LeftPanelFit, EveryParameterLineEndsBeforeTheEditingArea) {
  ASSERT_TRUE(Font().Available()) << "install fonts-ipafont-gothic";
  for (const SliceEditor& editor : WidestEditors()) {
    for (const ScreenText& line : ParameterLines(editor)) {
      const int right = RightmostLitX(line);
      EXPECT_GT(right, 4) << line.text << " draws something";
      EXPECT_LT(right, PanelRight) << line.text;
    }
  }
}

TEST(LeftPanelFit, EveryKeyListLineEndsBeforeTheEditingArea) {
  ASSERT_TRUE(Font().Available());
  for (const ScreenText& line : KeyListLines()) EXPECT_LT(RightmostLitX(line), PanelRight) << line.text;
  for (OutputFormat format : {OutputFormat::Wav, OutputFormat::Wav44k, OutputFormat::Ogg, OutputFormat::Ogg44k}) {
    SliceEditor editor;
    editor.output.format = format;
    editor.output.oggQuality = 10;
    const ScreenText line = OutputFormatLine(editor);
    EXPECT_LT(RightmostLitX(line), PanelRight) << line.text;
  }
}

// The F1 page's two columns: the left one ends where the right one starts
// (half the width), the right one inside the page's border.
TEST(KeyPageFit, EveryLineEndsInsideItsColumn) {
  ASSERT_TRUE(Font().Available());
  for (const SliceEditor& editor : WidestEditors()) {
    const HelpPageText page = HelpPage(editor);
    ScreenRenderer renderer(&Font());
    for (const std::string& line : page.left) EXPECT_LT(8 + 10 + renderer.TextWidth(line), Framebuffer::Width / 2) << line;
    for (const std::string& line : page.right)
      EXPECT_LT(8 + Framebuffer::Width / 2 + renderer.TextWidth(line), Framebuffer::Width - 9) << line;
  }
}

}  // namespace

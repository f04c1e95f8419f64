#include "screen/overlay_view.h"

#include <gtest/gtest.h>

#include "box_glyphs.h"
#include "pixel_checks.h"
#include "screen/screen_layout.h"

namespace {

Framebuffer Drawn(const SliceEditor& editor, std::int32_t frameCounter = 1) {
  BoxGlyphs glyphs;
  ScreenRenderer renderer(&glyphs);
  renderer.BeginFrame();
  DrawScreen(editor, renderer, frameCounter);
  return renderer.Frame();
}

// The last lit column of a text row between x0 and x1 (-1 for none).
int LastLitColumn(const Framebuffer& frame, int y, int x0, int x1) {
  int last = -1;
  for (int x = x0; x < x1; ++x) {
    if (At(frame, x, y) == White) last = x;
  }
  return last;
}

constexpr Rgb Border{0xB0, 0xB4, 0xBA};
constexpr Rgb TitleBar{0x1C, 0x3C, 0x78};

}  // namespace

TEST(OverlayView, TheKeyPageCoversTheEditorAndShowsEachToggle) {
  SliceEditor editor;
  editor.helpShown = true;
  // 18 rows of 16 px: the panel is 322 px high, centred.
  const int top = (Framebuffer::Height - 322) / 2;
  const Framebuffer off = Drawn(editor);
  EXPECT_EQ(At(off, 8, top), Border);
  EXPECT_EQ(At(off, Framebuffer::Width - 9, top + 321), Border);
  EXPECT_EQ(At(off, 12, top + 8), TitleBar);
  // The empty editor's hint at the top left stays clear of the page.
  EXPECT_EQ(At(off, 5, 5), White);

  // The metronome line (right column, fifth row) ends in "OFF", then in "ON": one ASCII box shorter.
  editor.metronome = true;
  const Framebuffer on = Drawn(editor);
  const int row = top + 26 + 4 * 16 + 5;
  const int right = Framebuffer::Width / 2 + 8;
  const int inside = Framebuffer::Width - 9;
  EXPECT_EQ(LastLitColumn(off, row, right, inside) - LastLitColumn(on, row, right, inside), 6);
}

TEST(OverlayView, TheEntryShowsWhatIsTypedAndARefusal) {
  SliceEditor editor;
  editor.entry = ValueEntry{EntryField::Bpm, "137.5", false};
  const int x = (Framebuffer::Width - 360) / 2, y = (Framebuffer::Height - 66) / 2;
  const Framebuffer typed = Drawn(editor);
  EXPECT_EQ(At(typed, x, y), Border);
  // "137.5": four full boxes and a half-covered '.', 6 px apart, from one column right of the pen.
  for (int k : {0, 1, 2, 4}) EXPECT_EQ(At(typed, x + 10 + 1 + 6 * k, y + 30), White) << k;
  EXPECT_NE(At(typed, x + 10 + 1 + 6 * 3, y + 30), White);
  // The caret blinks after the text on even frames.
  EXPECT_EQ(At(Drawn(editor, 2), x + 10 + 1 + 6 * 5, y + 30), White);
  EXPECT_NE(At(typed, x + 10 + 1 + 6 * 5, y + 30), White);

  // A refused value adds a third line, and the box grows to hold it.
  editor.entry->refused = true;
  const Framebuffer refused = Drawn(editor);
  const int refusedY = (Framebuffer::Height - 82) / 2;
  EXPECT_EQ(At(refused, x, refusedY), Border);
  EXPECT_EQ(At(refused, x + 10 + 1, refusedY + 26 + 32 + 4), White);
}

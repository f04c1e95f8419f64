/*
 * Checks the dialog box without a window: how its text is split and measured, where its parts lie,
 * which keys and clicks answer it, and what it draws. A fake glyph source gives every character
 * the same size, so that widths and pixel positions can be worked out by hand. The box lays itself
 * out at the origin when it is made and CentreIn then moves it, so the tests that click or look at
 * pixels centre it first and read the rectangles afterwards.
 */
#include "screen/dialog_box.h"

#include <gtest/gtest.h>

#include "ports/key_codes.h"

namespace {

// Every character a solid 6 × 10 block, advancing 7: widths are 7 per character.
struct BlockGlyphs : GlyphSource {
  // The 60 coverage bytes are the 6 × 10 pixels, all fully lit. The top of 10 equals the ascender,
  // so a block starts at the very top of its line, which the pixel check in the drawing test
  // relies on.
  GlyphBitmap block{6, 10, 0, 10, 7, std::vector<std::uint8_t>(60, 255)};
  bool Available() const override { return true; }
  int Ascender() const override { return 10; }
  int LineHeight() const override { return 12; }
  const GlyphBitmap* Glyph(char32_t) override { return &block; }
};

// Right and bottom edges are x + width and y + height, and touching edges count as inside.
bool Inside(const DialogRect& outer, const DialogRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

// A line feed ends a line and does not open a new one, so "one\n" is a single line, while a blank
// line in the middle is kept. Empty text has no lines at all.
TEST(DialogBox, SplitsTextIntoLinesAtLineFeeds) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\ntwo", {"one", "two"}},
      {"one\n", {"one"}},
      {"one\n\nthree", {"one", "", "three"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDialogLines(c.text), c.lines) << c.text;
}

TEST(DialogBox, MeasuresUtf8TextByCharacters) {
  BlockGlyphs glyphs;
  EXPECT_EQ(MeasureText(&glyphs, "abc"), 21);
  // Four characters of three bytes each: 4 × 7 = 28, where counting bytes would give 84.
  EXPECT_EQ(MeasureText(&glyphs, "全データ"), 28);
  // Without a glyph source there is nothing to measure, so the width is 0.
  EXPECT_EQ(MeasureText(nullptr, "abc"), 0);
}

TEST(DialogBox, KeysThatAnswerAQuestionAndANotice) {
  BlockGlyphs glyphs;
  const DialogBox question(DialogKind::Question, "q", "せんたく", &glyphs);
  const DialogBox defaultNo(DialogKind::QuestionDefaultNo, "q", "せんたく", &glyphs);
  const DialogBox notice(DialogKind::Notice, "n", "info.", &glyphs);
  // Enter is the one key on which the two kinds of question differ. A notice takes Escape as well
  // as Enter and Space for its single answer, Yes, and ignores the letters Y and N.
  const struct {
    int code;
    DialogAnswer question;
    DialogAnswer defaultNo;
    DialogAnswer notice;
  } cases[] = {
      {key::Y, DialogAnswer::Yes, DialogAnswer::Yes, DialogAnswer::None},
      {key::Enter, DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Yes},
      {key::NumpadEnter, DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Yes},
      {key::N, DialogAnswer::No, DialogAnswer::No, DialogAnswer::None},
      {key::Escape, DialogAnswer::No, DialogAnswer::No, DialogAnswer::Yes},
      {key::Space, DialogAnswer::None, DialogAnswer::None, DialogAnswer::Yes},
      {key::Z, DialogAnswer::None, DialogAnswer::None, DialogAnswer::None},
      {key::M, DialogAnswer::None, DialogAnswer::None, DialogAnswer::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(question.OnKeyDown(c.code), c.question) << c.code;
    EXPECT_EQ(defaultNo.OnKeyDown(c.code), c.defaultNo) << c.code;
    EXPECT_EQ(notice.OnKeyDown(c.code), c.notice) << c.code;
  }
  EXPECT_EQ(defaultNo.Buttons().size(), 2u) << "the same yes and no buttons";
}

TEST(DialogBox, LaysTextTitleAndButtonsOutInsideACentredBox) {
  BlockGlyphs glyphs;
  // 60 characters of 7 pixels. It is the longest line, so it must set the width of the box: at
  // least 420 + 24 = 444 with a margin of 12 on each side.
  const std::string longLine(60, 'x');  // 420 px
  DialogBox box(DialogKind::Question, "short\n" + longLine + "\nend", "せんたく", &glyphs);
  box.CentreIn(640, 480);
  const DialogRect& r = box.Box();
  EXPECT_EQ(r.x, (640 - r.width) / 2);
  EXPECT_EQ(r.y, (480 - r.height) / 2);
  EXPECT_GE(r.width, 420 + 2 * 12);
  EXPECT_EQ(box.Lines().size(), 3u);
  EXPECT_EQ(box.Title(), "せんたく");
  ASSERT_EQ(box.Buttons().size(), 2u);
  EXPECT_EQ(box.Buttons()[0].label, "はい(Y)");
  EXPECT_EQ(box.Buttons()[1].label, "いいえ(N)");
  EXPECT_TRUE(Inside(r, box.TitleBar()));
  const DialogRect& yes = box.Buttons()[0].rect;
  const DialogRect& no = box.Buttons()[1].rect;
  EXPECT_TRUE(Inside(r, yes));
  EXPECT_TRUE(Inside(r, no));
  EXPECT_LE(yes.x + yes.width, no.x);
  // The buttons sit below the last text line.
  EXPECT_GE(yes.y, box.TextTop() + 3 * 12);
}

TEST(DialogBox, NoticeHasOneOkButtonAndAnEmptyTitleShowsTheProgramName) {
  BlockGlyphs glyphs;
  const DialogBox box(DialogKind::Notice, "処理完了", "", &glyphs);
  ASSERT_EQ(box.Buttons().size(), 1u);
  EXPECT_EQ(box.Buttons()[0].label, "OK");
  EXPECT_EQ(box.Title(), "morvelanII");
  // CentreIn was not called, so the box is still at the origin.
  EXPECT_EQ(box.Box().x, 0);
  EXPECT_EQ(box.Box().y, 0);
}

TEST(DialogBox, AClickAnswersOnlyWhenPressedAndReleasedOnTheSameButton) {
  BlockGlyphs glyphs;
  DialogBox box(DialogKind::Question, "q", "せんたく", &glyphs);
  box.CentreIn(640, 480);
  // Taken after CentreIn, since the buttons move with the box and earlier rectangles would put the
  // clicks in the wrong place.
  const DialogRect yes = box.Buttons()[0].rect;
  const DialogRect no = box.Buttons()[1].rect;
  const int yesX = yes.x + yes.width / 2, yesY = yes.y + yes.height / 2;
  const int noX = no.x + no.width / 2, noY = no.y + no.height / 2;

  EXPECT_EQ(box.OnMouseUp(yesX, yesY), DialogAnswer::None);  // released without a press
  box.OnMouseDown(yesX, yesY);
  EXPECT_EQ(box.PressedButton(), 0);
  // The release decides nothing by itself: the press was on yes and the release on no, so neither
  // is answered.
  EXPECT_EQ(box.OnMouseUp(noX, noY), DialogAnswer::None);    // slid off onto another button
  box.OnMouseDown(noX, noY);
  EXPECT_EQ(box.OnMouseUp(noX, noY), DialogAnswer::No);
  box.OnMouseDown(yesX, yesY);
  EXPECT_EQ(box.OnMouseUp(yesX, yesY), DialogAnswer::Yes);
  box.OnMouseDown(box.Box().x + 2, box.Box().y + 2);          // not on a button
  EXPECT_EQ(box.OnMouseUp(box.Box().x + 2, box.Box().y + 2), DialogAnswer::None);
}

TEST(DialogBox, DrawsTheBoxOverTheDimmedFrame) {
  BlockGlyphs glyphs;
  DialogBox box(DialogKind::Question, "abc", "せんたく", &glyphs);
  box.CentreIn(640, 480);
  Framebuffer under;
  // A fill in which red, green and blue differ, so a channel mixed up while dimming would show.
  under.pixels.assign(under.pixels.size(), 0xFFC08040u);
  Framebuffer out;
  box.Draw(under, out);
  // Each colour is halved, C0 to 60, 80 to 40 and 40 to 20, while the alpha stays FF.
  EXPECT_EQ(out.At(0, 0), 0xFF604020u);
  EXPECT_EQ(out.At(639, 479), 0xFF604020u);
  const DialogRect& r = box.Box();
  EXPECT_NE(out.At(r.x, r.y), 0xFF604020u);  // the border
  // The first character of the text: a white block at the text's top-left.
  EXPECT_EQ(out.At(r.x + 12 + 2, box.TextTop() + 2), 0xFFFFFFFFu);
  // Between the text and the buttons only the box's body.
  EXPECT_EQ(out.At(r.x + r.width / 2, box.TextTop() + 12 + 6), out.At(r.x + r.width - 4, box.TextTop() + 12 + 6));
}

#pragma once
#include <string>
#include <vector>

#include "ports/framebuffer.h"
#include "ports/glyph_source.h"

// A modal question (yes/no) or notice (OK) drawn over the last shown frame.
// The platform feeds it keys and clicks; it says when it is answered.
// QuestionDefaultNo: Enter answers no (Y still yes).
enum class DialogKind { Question, QuestionDefaultNo, Notice };
enum class DialogAnswer { None, Yes, No };

struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct DialogButton {
  std::string label;
  DialogAnswer answer = DialogAnswer::None;
  DialogRect rect;
};

// Shown when a box is given an empty title.
inline constexpr const char* DefaultDialogTitle = "morvelanII";

// Splits at "\n"; a trailing "\n" gives no extra empty line.
std::vector<std::string> SplitDialogLines(const std::string& text);
// Width in pixels of a UTF-8 line in the given face (0 without one).
int MeasureText(GlyphSource* glyphs, const std::string& text);

class DialogBox {
 public:
  // Lays the box out at (0, 0); place it with CentreIn or leave it there.
  DialogBox(DialogKind kind, const std::string& text, const std::string& title, GlyphSource* glyphs);

  void CentreIn(int areaWidth, int areaHeight);

  // Key codes are set-1 codes (ports/key_codes.h).
  DialogAnswer OnKeyDown(int code) const;
  // A click answers when the button is pressed and released on the same button.
  void OnMouseDown(int x, int y);
  DialogAnswer OnMouseUp(int x, int y);

  // `out` := `under` dimmed, with the box on top.
  void Draw(const Framebuffer& under, Framebuffer& out) const;

  const DialogRect& Box() const { return box_; }
  const DialogRect& TitleBar() const { return titleBar_; }
  const std::string& Title() const { return title_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::vector<DialogButton>& Buttons() const { return buttons_; }
  int TextTop() const { return textTop_; }
  // The button held down by the mouse, or -1.
  int PressedButton() const { return pressed_; }

 private:
  void MoveBy(int dx, int dy);
  int ButtonAt(int x, int y) const;

  DialogKind kind_;
  GlyphSource* glyphs_;
  std::string title_;
  std::vector<std::string> lines_;
  std::vector<DialogButton> buttons_;
  DialogRect box_;
  DialogRect titleBar_;
  int textTop_ = 0;
  int lineHeight_ = 12;
  int pressed_ = -1;
};

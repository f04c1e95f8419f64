/*
 * Lays out, answers for and paints a modal box sized from its measured text. The constructor works
 * out the rectangles once with the box at the origin, and moving shifts them together, so painting
 * and hit-testing use the same coordinates. A key answers at once, while a mouse answer needs the
 * button remembered from the press until the release. Painting darkens the frame underneath and
 * copies the box over it. The glyph source is kept as a raw pointer, so it must outlive the box.
 */
#include "screen/dialog_box.h"

#include <algorithm>

#include "ports/key_codes.h"
#include "screen/path_fitting.h"
#include "screen/screen_renderer.h"
#include "screen/utf8_decode.h"

namespace {

constexpr int Padding = 12;
constexpr int MinBoxWidth = 200;
constexpr int MaxBoxWidth = Framebuffer::Width - 20;
constexpr int MinButtonWidth = 80;
constexpr int ButtonGap = 12;

constexpr std::uint32_t BorderColor = 0xFFB0B4BA;
constexpr std::uint32_t TitleBarColor = 0xFF1C3C78;
constexpr std::uint32_t BodyColor = 0xFF202428;
constexpr std::uint32_t ButtonColor = 0xFF3A4048;
constexpr std::uint32_t PressedButtonColor = 0xFF5A626C;
constexpr std::uint32_t DefaultButtonEdge = 0xFF6F9FE0;

bool HasFace(GlyphSource* glyphs) { return glyphs && glyphs->Available(); }

}  // namespace

// Empty text gives no lines at all, while blank lines inside the text are kept: "a\n\nb" gives
// "a", "" and "b".
std::vector<std::string> SplitDialogLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

int MeasureText(GlyphSource* glyphs, const std::string& text) {
  if (!HasFace(glyphs)) return 0;
  // Read as the text is drawn, so that a stray byte measures what it shows.
  int width = 0;
  for (const char32_t character : DecodeUtf8(text)) {
    // Control characters add no width.
    if (character < 0x20) continue;
    width += glyphs->Advance(character);
  }
  return width;
}

DialogBox::DialogBox(DialogKind kind, const std::string& text, const std::string& title, GlyphSource* glyphs)
    : kind_(kind), glyphs_(glyphs), title_(title.empty() ? DefaultDialogTitle : title), lines_(SplitDialogLines(text)) {
  // Without a usable face the default line height of 12 stays, so the layout still has sensible
  // sizes.
  if (HasFace(glyphs)) lineHeight_ = glyphs->LineHeight();
  // Shortened before anything is measured: a line cut to this limit plus both paddings just fills
  // the widest box allowed.
  for (std::string& line : lines_) line = FitPathToWidth(glyphs, line, MaxBoxWidth - 2 * Padding);
  const int lineStep = lineHeight_ + 2;
  const int buttonHeight = lineHeight_ + 10;

  if (kind != DialogKind::Notice) {
    buttons_ = {{"はい(Y)", DialogAnswer::Yes, {}}, {"いいえ(N)", DialogAnswer::No, {}}};
  } else {
    buttons_ = {{"OK", DialogAnswer::Yes, {}}};
  }
  // Starts one gap below zero because the loop adds a gap after every button, the last included:
  // two 80-pixel buttons give -12 + 92 + 92 = 172.
  int buttonsWidth = -ButtonGap;
  for (DialogButton& button : buttons_) {
    button.rect.width = std::max(MinButtonWidth, MeasureText(glyphs, button.label) + 24);
    button.rect.height = buttonHeight;
    buttonsWidth += button.rect.width + ButtonGap;
  }

  int contentWidth = std::max(buttonsWidth, MeasureText(glyphs, title_));
  for (const std::string& line : lines_) contentWidth = std::max(contentWidth, MeasureText(glyphs, line));
  // Two minimum-width buttons with short text need 172 + 24 = 196, which is raised to 200.
  box_.width = std::clamp(contentWidth + 2 * Padding, MinBoxWidth, MaxBoxWidth);

  titleBar_ = {1, 1, box_.width - 2, lineHeight_ + 6};
  textTop_ = titleBar_.y + titleBar_.height + Padding;
  // With a line height of 12 the text starts at 31, so two lines put the buttons at 31 + 28 + 12 =
  // 71 and make the box 71 + 22 + 12 = 105 high.
  const int buttonTop = textTop_ + static_cast<int>(lines_.size()) * lineStep + Padding;
  box_.height = buttonTop + buttonHeight + Padding;

  int buttonX = (box_.width - buttonsWidth) / 2;
  for (DialogButton& button : buttons_) {
    button.rect.x = buttonX;
    button.rect.y = buttonTop;
    buttonX += button.rect.width + ButtonGap;
  }
}

// Moves by the difference from the current position, so calling it again with the same area
// changes nothing.
void DialogBox::CentreIn(int areaWidth, int areaHeight) {
  MoveBy((areaWidth - box_.width) / 2 - box_.x, (areaHeight - box_.height) / 2 - box_.y);
}

// Anything stored in absolute coordinates has to shift here; the text's left edge is derived from
// the box when drawn, so only its top is kept.
void DialogBox::MoveBy(int dx, int dy) {
  box_.x += dx;
  box_.y += dy;
  titleBar_.x += dx;
  titleBar_.y += dy;
  textTop_ += dy;
  for (DialogButton& button : buttons_) {
    button.rect.x += dx;
    button.rect.y += dy;
  }
}

DialogAnswer DialogBox::OnKeyDown(int code) const {
  const bool enter = code == key::Enter || code == key::NumpadEnter;
  if (kind_ == DialogKind::Notice) {
    return enter || code == key::Escape || code == key::Space ? DialogAnswer::Yes : DialogAnswer::None;
  }
  if (enter) return kind_ == DialogKind::QuestionDefaultNo ? DialogAnswer::No : DialogAnswer::Yes;
  if (code == key::Y) return DialogAnswer::Yes;
  if (code == key::N || code == key::Escape) return DialogAnswer::No;
  return DialogAnswer::None;
}

int DialogBox::ButtonAt(int x, int y) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].rect.Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

void DialogBox::OnMouseDown(int x, int y) { pressed_ = ButtonAt(x, y); }

DialogAnswer DialogBox::OnMouseUp(int x, int y) {
  const int released = ButtonAt(x, y);
  // The check for a real button matters: a press and a release both outside the buttons give -1
  // twice, which would otherwise match and index out of range.
  const bool clicked = released >= 0 && released == pressed_;
  pressed_ = -1;
  return clicked ? buttons_[released].answer : DialogAnswer::None;
}

void DialogBox::Draw(const Framebuffer& under, Framebuffer& out) const {
  // The box is painted into a renderer of its own, and only its rectangle is copied out below.
  ScreenRenderer box(glyphs_);
  box.DrawRect(BorderColor, box_.x, box_.y, box_.width, box_.height);
  box.DrawRect(BodyColor, box_.x + 1, box_.y + 1, box_.width - 2, box_.height - 2);
  box.DrawRect(TitleBarColor, titleBar_.x, titleBar_.y, titleBar_.width, titleBar_.height);
  box.DrawString(titleBar_.x + Padding - 1, titleBar_.y + 3, title_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    box.DrawString(box_.x + Padding, textTop_ + static_cast<int>(i) * (lineHeight_ + 2), lines_[i]);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const DialogRect& r = buttons_[i].rect;
    // The first button is the one Enter answers.
    box.DrawRect(i == 0 ? DefaultButtonEdge : BorderColor, r.x, r.y, r.width, r.height);
    box.DrawRect(static_cast<int>(i) == pressed_ ? PressedButtonColor : ButtonColor, r.x + 1, r.y + 1, r.width - 2,
                 r.height - 2);
    const int labelX = r.x + (r.width - MeasureText(glyphs_, buttons_[i].label)) / 2;
    box.DrawString(labelX, r.y + (r.height - lineHeight_) / 2, buttons_[i].label);
  }

  out.pixels.resize(under.pixels.size());
  // Halves each colour channel: the mask drops the bit shifted in from the neighbouring channel,
  // and alpha is set to opaque. 0xFFB0B4BA becomes 0xFF585A5D.
  for (std::size_t i = 0; i < under.pixels.size(); ++i) out.pixels[i] = ((under.pixels[i] >> 1) & 0x7F7F7Fu) | 0xFF000000u;
  // Clipped to the frame, since a box may be placed partly outside it.
  const int left = std::max(0, box_.x);
  const int right = std::min(Framebuffer::Width, box_.x + box_.width);
  const int top = std::max(0, box_.y);
  const int bottom = std::min(Framebuffer::Height, box_.y + box_.height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) out.At(x, y) = box.Frame().At(x, y);
  }
}

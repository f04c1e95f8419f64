/*
 * Builds and draws the two panels that can cover the editor: the key list and the box for typing a
 * value. The texts are made from the editor's current state by functions that draw nothing, and
 * the drawing function then sizes a panel from the number of lines and centres it. Nothing is
 * stored between frames, so a changed setting shows the next time the panel is drawn.
 */
#include "screen/overlay_view.h"

#include <algorithm>
#include <cstdint>

#include "base/format_text.h"
#include "chart/output_format.h"
#include "screen/screen_texts.h"

namespace {

constexpr std::uint32_t PanelBorder = 0xFFB0B4BA;
constexpr std::uint32_t PanelBody = 0xF0181C20;  // nearly opaque: the editor shows faintly through
constexpr std::uint32_t TitleBar = 0xFF1C3C78;
constexpr int LineStep = 16;
constexpr int Padding = 10;

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// The hundredths are padded to two digits: 120 and 5 read "120.05", not "120.5".
std::string Bpm(const SliceEditor& editor) {
  return FormatText("%d.%02d", editor.layout.bpmWhole, editor.layout.bpmHundredths);
}

// The rectangles are layered, each over the last: the border shows only as the one-pixel rim the
// body leaves free. They need normal blending, so the caller's mode is saved and put back before
// the title is drawn.
void DrawPanel(ScreenRenderer& renderer, int x, int y, int width, int height, const std::string& title) {
  const BlendMode mode = renderer.Mode();
  renderer.SetBlendMode(BlendNormal);
  renderer.DrawRect(PanelBorder, x, y, width, height);
  renderer.DrawRect(PanelBody, x + 1, y + 1, width - 2, height - 2);
  renderer.DrawRect(TitleBar, x + 1, y + 1, width - 2, 18);
  renderer.SetBlendMode(mode);
  renderer.DrawString(x + Padding, y + 4, title);
}

void DrawLines(ScreenRenderer& renderer, int x, int y, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) renderer.DrawString(x, y + static_cast<int>(i) * LineStep, lines[i]);
}

std::string RangeText(EntryField field) {
  switch (field) {
    case EntryField::Bpm: return "30.00～999.99";
    case EntryField::Tail: return "0～1000 ms";
    case EntryField::StartNumber: return "01～ZZ（36進2桁）";
  }
  // Reached only by a value outside the enumerators; the switch has no default case.
  return {};
}

std::string EntryTitle(EntryField field) {
  switch (field) {
    case EntryField::Bpm: return "[F2] BPMを入力";
    case EntryField::Tail: return "[F3] 末端を入力";
    case EntryField::StartNumber: return "[F4] 始番号を入力";
  }
  return {};
}

}  // namespace

HelpPageText HelpPage(const SliceEditor& editor) {
  HelpPageText page;
  page.title = "キー一覧（どのキーでも閉じます）";
  // The shift is shown with its sign turned, so a stored 3 reads -3, and a silence level of 0
  // reads as "しない" rather than as a number of decibels.
  page.left = {
      "【配置】",
      "[Z] 配置・消去（押したまま移動で連続）",
      "[C] 全消去",
      "[Ctrl+X][Ctrl+C] 小節カット・コピー",
      "[Ctrl+V] 小節ペースト",
      "[Ctrl+Z][Ctrl+Y] 元に戻す・やり直し",
      "【カーソル】",
      "[↑][↓] グリッド1つ（Ctrl：1小節）",
      "[←][→] 2小節（Ctrl：4小節）",
      FormatText("[Q][W] .GLID：%d", editor.grid),
      "【値】",
      "[1][2] BPM ±1　[3][4] ±0.01",
      "[F2] BPMを入力：" + Bpm(editor),
      FormatText("[5][6] 末端 ±1ms　[F3] 入力：%dms", editor.layout.tailMs),
      FormatText("[7][8] ずらし：%d", -editor.layout.shift),
      "[A][S] 始番号　[F4] 入力：" + StartNumberDigits(editor.startNumber),
      editor.silenceDb == 0 ? std::string("[E][R] 無音切：しない") : FormatText("[E][R] 無音切：%ddb", editor.silenceDb),
      std::string("[0] FF定義：") + OnOff(editor.ffNumbering),
  };
  page.right = {
      "【試聴】",
      "[P] プレビュー（動）",
      "[Enter] プレビュー（静）・停止",
      "[Space] カーソルから再生・停止",
      std::string("[K] メトロノーム：") + OnOff(editor.metronome),
      std::string("[9] 波形：") + (editor.columnWaveform ? "縦（1行1tick）" : "横"),
      "【候補】",
      std::string("[D] 候補の表示：") + OnOff(editor.proposals.visible),
      "[F][G] 候補の感度",
      "[H] 小節の候補を配置　[Ctrl+H] 全部",
      "[N] MIDIのトラック",
      "【出力】",
      "[M] 出力　[O] 出力：" + OutputFormatLabel(editor.output),
      std::string("[L] BMS　[J] bmson　[U] 重複共有：") + OnOff(editor.shareDuplicates),
      "[V] クリップ書き出し　[B] 読み込み",
      "[T] ファイル書き出し　[Y] 読み込み",
      "[Esc] 終了（未保存の配置は復元用に残ります）",
      "[F1] この一覧　[PgDn][PgUp] ステム切替",
  };
  return page;
}

EntryText EntryBox(const ValueEntry& entry) {
  EntryText box;
  box.title = EntryTitle(entry.field);
  box.lines = {entry.typed, "[Enter] 決定　[Esc] 取消　範囲：" + RangeText(entry.field)};
  if (entry.refused) box.lines.push_back("範囲外です：" + RangeText(entry.field) + " で入力してください");
  return box;
}

void DrawOverlay(ScreenRenderer& renderer, const SliceEditor& editor, std::int32_t frameCounter) {
  // The key list wins over an open entry: it is drawn alone and the function returns.
  if (editor.helpShown) {
    const HelpPageText page = HelpPage(editor);
    const int rows = static_cast<int>(std::max(page.left.size(), page.right.size()));
    // The taller column sets the height: 18 rows give 24 + 288 + 10 = 322.
    const int height = 24 + rows * LineStep + Padding;
    const int top = (Framebuffer::Height - height) / 2;
    DrawPanel(renderer, 8, top, Framebuffer::Width - 16, height, page.title);
    DrawLines(renderer, 8 + Padding, top + 26, page.left);
    DrawLines(renderer, 8 + Framebuffer::Width / 2, top + 26, page.right);
    return;
  }
  if (!editor.entry) return;
  EntryText box = EntryBox(*editor.entry);
  // The caret goes onto this local copy, so it never becomes part of the typed value. It shows on
  // even frames only.
  if (frameCounter % 2 == 0) box.lines[0] += "_";  // the blinking caret
  // Two lines give a height of 66, and the refusal line makes it 82; the box is centred again for
  // either.
  const int width = 360, height = 24 + static_cast<int>(box.lines.size()) * LineStep + Padding;
  const int x = (Framebuffer::Width - width) / 2, y = (Framebuffer::Height - height) / 2;
  DrawPanel(renderer, x, y, width, height, box.title);
  DrawLines(renderer, x + Padding, y + 26, box.lines);
}

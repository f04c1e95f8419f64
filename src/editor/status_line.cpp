/*
 * Puts a short text on the editor's status line, fades it by the clock and builds the wording.
 * Showing a text stamps the time, and the ageing step derives the strength from that stamp alone,
 * so uneven frames do not change how long the fade lasts.
 */
#include "editor/status_line.h"

#include <utility>

#include "base/format_text.h"
#include "base/sound_path.h"
#include "base/terminal_text.h"

void ShowStatus(SliceEditor& editor, EditorServices& services, std::string text) {
  editor.status.text = std::move(text);
  editor.status.shownAtMs = services.NowMs();
  editor.status.strength = 255;
}

void AgeStatusLine(SliceEditor& editor, std::uint32_t nowMs) {
  StatusLine& status = editor.status;
  if (status.text.empty()) return;
  const std::uint32_t age = nowMs - status.shownAtMs;  // wrap-safe
  if (age >= StatusFullMs + StatusFadeMs) {
    status = {};
    return;
  }
  // At an age of 3500 ms this is 255 * 500 / 1000 = 127; ages of 4000 and more returned above, so
  // the unsigned subtraction cannot wrap.
  status.strength = age <= StatusFullMs ? 255 : static_cast<int>(255 * (StatusFullMs + StatusFadeMs - age) / StatusFadeMs);
}

std::string CopiedObjectsText(int objects) {
  return FormatText("%d 個のオブジェクトをクリップボードに書き出しました", objects);
}

std::string OwnSaveFileText() { return "このサウンドの保存データがあります（Yで読み込み）"; }

// Names spelled out as on the terminal: a line end would cut the line short.
std::string SavedLayoutText(const std::string& saveFileName) { return "保存しました：" + TerminalText(saveFileName); }

std::string ExportedFilesText(const std::string& soundPath, int files, const char* extension) {
  if (files <= 0) return "";
  const std::string base = TerminalText(SoundPathBase(soundPath));
  if (files == 1) return "1 個のファイル：" + base + "_000." + extension;
  // Numbering starts at 000, so 64 files end at 063.
  return FormatText("%d 個のファイル：", files) + base + FormatText("_000〜%03d.", files - 1) + extension;
}

void NoteObjectsCopied(SliceEditor& editor, EditorServices& services, int objects) {
  if (services.clipboard == nullptr) return;
  ShowStatus(editor, services, CopiedObjectsText(objects));
}

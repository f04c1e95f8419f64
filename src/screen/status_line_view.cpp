/*
 * Lays out and draws the row that the status line, the proposals line and the export progress
 * share. LayOutStatusRow measures the current proposals line, and both drawing functions ask it
 * for their places, so they agree on one layout. The status text passes through FitPathToWidth and
 * then FittedLine before it is drawn, and black laid over it makes the fade. The progress blanks
 * its own stretch first, so it belongs after whatever else is on the row.
 */
#include "screen/status_line_view.h"

#include <algorithm>
#include <cstdint>

#include "base/format_text.h"
#include "base/utf8_text.h"
#include "screen/path_fitting.h"
#include "screen/proposal_texts.h"

namespace {

constexpr int HintX = 4, HintY = 4;
// Beside "保存データあり／なし", above the page line.
constexpr int StatusX = 120, StatusY = 40;
constexpr int StatusHeight = 14;
// ProposalsX repeats the x at which DrawProposals draws its line.
constexpr int ProposalsX = 200, ProgressX = 320;
constexpr int Gap = 8;  // between two texts of the row
constexpr const char* Cut = "…";

// The longest start of `line` that fits `room` pixels, with "…" when cut.
std::string FittedLine(ScreenRenderer& renderer, const std::string& line, int room) {
  if (renderer.TextWidth(line) <= room) return line;
  // With room 60, a mark 12 wide and characters 10 wide, 48 pixels remain: four characters fit and
  // the fifth would need 50.
  const int cutRoom = room - renderer.TextWidth(Cut);
  std::size_t end = 0;
  for (std::size_t at = 0; at < line.size();) {
    // Steps by whole characters, so a multi-byte one is never split.
    const std::size_t next = at + Utf8CharacterSize(line, at);
    if (renderer.TextWidth(line.substr(0, next)) > cutRoom) break;
    end = at = next;
  }
  // When not even one character fits beside the mark, nothing is drawn rather than a lone "…".
  return end == 0 ? std::string() : line.substr(0, end) + Cut;
}

}  // namespace

StatusRow LayOutStatusRow(ScreenRenderer& renderer, const SliceEditor& editor) {
  StatusRow row;
  const std::string proposals = ProposalLine(editor.proposals);
  const bool proposalsShown = !proposals.empty();
  // The room is 200 - 8 - 120 = 72 pixels beside a proposals line and 640 - 8 - 120 = 512 without
  // one.
  row.statusRoom = (proposalsShown ? ProposalsX : Framebuffer::Width) - Gap - StatusX;
  if (proposalsShown) row.progressX = std::max(ProgressX, ProposalsX + renderer.TextWidth(proposals) + Gap);
  return row;
}

void DrawEmptyEditorHint(ScreenRenderer& renderer) { renderer.DrawString(HintX, HintY, EmptyEditorHint); }

void DrawStatusLine(ScreenRenderer& renderer, const SliceEditor& editor) {
  const StatusLine& status = editor.status;
  if (status.text.empty() || status.strength <= 0) return;
  // One line: the text up to its first line break, its path's folders
  // dropped first, then cut to its room.
  const StatusRow row = LayOutStatusRow(renderer, editor);
  const std::string line = FitPathToWidth(renderer.Glyphs(), status.text.substr(0, status.text.find('\n')), row.statusRoom);
  renderer.DrawString(row.statusX, StatusY, FittedLine(renderer, line, row.statusRoom));
  // At strength 100 the black has alpha 155, which leaves white text at 100 of 255; from 255 up no
  // cover is needed.
  const int dim = 255 - std::clamp(status.strength, 0, 255);
  if (dim == 0) return;
  const BlendMode mode = renderer.Mode();
  renderer.SetBlendMode(BlendNormal);
  renderer.DrawRect(static_cast<std::uint32_t>(dim) << 24, StatusX, StatusY, Framebuffer::Width - StatusX, StatusHeight);
  renderer.SetBlendMode(mode);
}

void DrawExportProgress(ScreenRenderer& renderer, const SliceEditor& editor, int done, int total) {
  const StatusRow row = LayOutStatusRow(renderer, editor);
  const BlendMode mode = renderer.Mode();
  // Black changes nothing when added, so the cover needs the normal mode; the caller's mode is put
  // back afterwards.
  renderer.SetBlendMode(BlendNormal);
  renderer.DrawRect(0xFF000000u, row.progressX - Gap, StatusY, Framebuffer::Width - row.progressX + Gap, StatusHeight);
  renderer.SetBlendMode(mode);
  renderer.DrawString(row.progressX, StatusY, FormatText("処理中：%03d/%03d", done, total));
}

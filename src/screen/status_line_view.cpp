#include "screen/status_line_view.h"

#include <algorithm>
#include <cstdint>

#include "screen/path_fitting.h"

namespace {

constexpr int HintX = 4, HintY = 4;
// Beside "保存データあり／なし", above the page line: nothing else is drawn there.
constexpr int StatusX = 120, StatusY = 40;
constexpr int StatusHeight = 14;

}  // namespace

void DrawEmptyEditorHint(ScreenRenderer& renderer) { renderer.DrawString(HintX, HintY, EmptyEditorHint); }

void DrawStatusLine(ScreenRenderer& renderer, const SliceEditor& editor) {
  const StatusLine& status = editor.status;
  if (status.text.empty() || status.strength <= 0) return;
  // One line: the text up to its first line break.
  const std::string line = status.text.substr(0, status.text.find('\n'));
  renderer.DrawString(StatusX, StatusY, FitPathToWidth(renderer.Glyphs(), line, Framebuffer::Width - StatusX));
  const int dim = 255 - std::clamp(status.strength, 0, 255);
  if (dim == 0) return;
  const BlendMode mode = renderer.Mode();
  renderer.SetBlendMode(BlendNormal);
  renderer.DrawRect(static_cast<std::uint32_t>(dim) << 24, StatusX, StatusY, Framebuffer::Width - StatusX, StatusHeight);
  renderer.SetBlendMode(mode);
}

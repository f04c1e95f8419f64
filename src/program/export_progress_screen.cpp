/*
 * Shows an export's progress and tells the exporter when to stop. AfterSlice may skip the drawing
 * but still pumps messages, and returns true once the quit request arrives.
 */
#include "program/export_progress_screen.h"

#include "base/format_text.h"
#include "program/frame_loop.h"
#include "screen/screen_layout.h"

bool ExportProgressScreen::AfterSlice(int done, int total, const std::string&, const FileResult&) {
  if (FrameDue() || done == total) {
    KeyboardInput& keyboard = platform_.editorServices.keyboard;
    DrawScreen(editor_, platform_.renderer, keyboard.FrameCounter());
    platform_.renderer.DrawString(320, 40, FormatText("処理中：%03d/%03d", done, total));
    PresentFrame(platform_);
    keyboard.Update();
    lastFrameMs_ = NowMs();
    framesShown_ = true;
  }
  return platform_.PumpMessages();
}

// Without a clock the time stays 0, so only the first and the last slice draw a frame.
std::uint32_t ExportProgressScreen::NowMs() const {
  Clock* clock = platform_.ports.clock;
  return clock ? clock->NowMs() : 0;
}

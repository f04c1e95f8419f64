/*
 * Draws export progress between slices and returns the message pump's answer to the exporter.
 */
#include "program/export_progress_screen.h"

#include "program/frame_loop.h"
#include "screen/screen_layout.h"
#include "screen/status_line_view.h"

bool ExportProgressScreen::AfterSlice(int done, int total, const std::string&, const FileResult&) {
  if (FrameDue() || done == total) {
    KeyboardInput& keyboard = platform_.editorServices.keyboard;
    DrawScreen(editor_, platform_.renderer, keyboard.FrameCounter());
    DrawExportProgress(platform_.renderer, editor_, done, total);
    PresentFrame(platform_);
    keyboard.Update();
    // Read after presenting, so the present's own wait is not counted.
    lastFrameMs_ = NowMs();
    framesShown_ = true;
  }
  return platform_.PumpMessages();
}

std::uint32_t ExportProgressScreen::NowMs() const {
  Clock* clock = platform_.ports.clock;
  // Without a clock, time stays 0 and only the first and last slices draw.
  return clock ? clock->NowMs() : 0;
}

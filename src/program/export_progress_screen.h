#pragma once
#include <cstdint>
#include <string>

#include "editor/slice_editor.h"
#include "editor/slice_export.h"
#include "program/platform_services.h"

// The progress screen of an export: the editor with the count drawn over it.
// A present waits for the display's refresh, far longer than a slice takes to
// write, so a frame is drawn only when a refresh is due (and once more for
// the last slice, which stays behind the end notice); the window's messages
// are taken after every slice, so closing the window still stops the export
// at once.
class ExportProgressScreen : public SliceExportProgress {
 public:
  // One refresh of a 60 Hz display.
  static constexpr std::uint32_t FrameIntervalMs = 16;

  ExportProgressScreen(const SliceEditor& editor, PlatformServices& platform) : editor_(editor), platform_(platform) {}
  bool AfterSlice(int done, int total, const std::string& fileName, const FileResult& written) override;

 private:
  std::uint32_t NowMs() const;
  // Wrap-safe: the clock's milliseconds are 32 bits.
  bool FrameDue() const { return !framesShown_ || NowMs() - lastFrameMs_ >= FrameIntervalMs; }

  const SliceEditor& editor_;
  PlatformServices& platform_;
  std::uint32_t lastFrameMs_ = 0;
  bool framesShown_ = false;
};

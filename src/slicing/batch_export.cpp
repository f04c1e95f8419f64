#include "slicing/batch_export.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editor/editor_dialogs.h"
#include "editor/format_text.h"
#include "platform/platform_services.h"
#include "screen/screen_layout.h"
#include "slicing/slice_builder.h"
#include "slicing/slice_bytes_ahead.h"
#include "slicing/tick_mapping.h"

namespace {

// The end of the last slice: the whole sound, however long (a fixed large
// frame number would cut off the end of a sound of more than 37 minutes).
std::int32_t PastTheEnd(const SoundClip& sound) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(sound.FrameCount(), INT32_MAX));
}

std::vector<std::int32_t> SliceBoundaries(const SliceEditor& editor) {
  const std::int32_t limit = std::min(editor.lengthTicks, MarkerEnd);
  std::vector<std::int32_t> boundaries;
  for (std::int32_t tick = 1; tick < limit; ++tick)
    if (editor.MarkerAt(tick)) boundaries.push_back(tick);
  return boundaries;
}

// The progress screen: the editor with the count drawn over it. A present
// waits for the display's refresh, far longer than a slice takes to write, so
// a frame is drawn only when a refresh is due (and once more for the last
// slice, which stays behind the end notice); the window's messages are taken
// after every slice, so closing the window still stops the export at once.
class ScreenProgress : public SliceExportProgress {
 public:
  // One refresh of a 60 Hz display.
  static constexpr std::uint32_t FrameIntervalMs = 16;

  explicit ScreenProgress(SliceEditor& editor) : editor_(editor) {}
  bool AfterSlice(int done, int total, const std::string&, bool) override {
    PlatformServices& platform = *editor_.platform;
    if (FrameDue() || done == total) {
      DrawScreen(editor_);
      platform.renderer.DrawString(320, 40, FormatText("処理中：%03d/%03d", done, total));
      platform.renderer.PresentFrame();
      platform.keyboard.Update();
      lastFrameMs_ = NowMs();
      framesShown_ = true;
    }
    return platform.PumpMessages();
  }

 private:
  std::uint32_t NowMs() const {
    Clock* clock = editor_.platform->ports.clock;
    return clock ? clock->NowMs() : 0;
  }
  // Wrap-safe: the clock's milliseconds are 32 bits.
  bool FrameDue() const { return !framesShown_ || NowMs() - lastFrameMs_ >= FrameIntervalMs; }

  SliceEditor& editor_;
  std::uint32_t lastFrameMs_ = 0;
  bool framesShown_ = false;
};

std::string FailureNotice(const SliceExportResult& result) {
  return FormatText("%d個のファイルを書き込めませんでした。\n", result.failedCount) + "最初のファイル：" +
         result.firstFailed;
}

}  // namespace

std::string SliceFileName(const std::string& soundPath, int number) {
  // The extension with its dot; a path too short to have one is kept whole.
  const std::string base = soundPath.size() >= 4 ? soundPath.substr(0, soundPath.size() - 4) : soundPath;
  // The path is joined, not formatted, so a long one is never cut short.
  return base + FormatText("_%03d.wav", number);
}

std::vector<SliceFrames> SliceFramesOf(const SliceEditor& editor) {
  std::vector<SliceFrames> slices;
  if (!editor.sound) return slices;
  std::int32_t previous = 0;
  for (const std::int32_t boundary : SliceBoundaries(editor)) {
    slices.push_back({TickToSample(editor, previous), TickToSample(editor, boundary)});
    previous = boundary;
  }
  slices.push_back({TickToSample(editor, previous), PastTheEnd(*editor.sound)});
  return slices;
}

SliceExportResult ExportSlices(const SliceEditor& editor, SliceExportProgress& progress) {
  SliceExportResult result;
  if (!editor.sound) return result;
  std::vector<SliceFrames> slices = SliceFramesOf(editor);
  result.sliceTotal = static_cast<int>(slices.size());
  SliceBytesAhead bytesAhead(editor.sound, std::move(slices), editor.tailMs, editor.silenceDb);
  for (int number = 0; number < result.sliceTotal; ++number) {
    const std::string fileName = SliceFileName(editor.sound->path, number);
    const bool written = WriteSliceBytes(fileName, bytesAhead.Take(number));
    if (!written && result.failedCount++ == 0) result.firstFailed = fileName;
    result.slicesDone = number + 1;
    if (progress.AfterSlice(result.slicesDone, result.sliceTotal, fileName, written)) {
      result.stopped = true;
      return result;
    }
  }
  return result;
}

bool ExportAllSlices(SliceEditor& editor) {
  if (!editor.sound || !editor.platform) return false;
  ScreenProgress progress(editor);
  const SliceExportResult result = ExportSlices(editor, progress);
  if (result.stopped) return true;
  TellUser(editor, result.failedCount == 0 ? "処理完了" : FailureNotice(result));
  return false;
}

#include "editor/slice_export.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/format_text.h"
#include "base/sound_path.h"
#include "editor/status_line.h"
#include "slicing/slice_builder.h"
#include "slicing/slice_bytes_ahead.h"

namespace {

// Nothing shown, never stopped.
class NoProgress : public SliceExportProgress {
 public:
  bool AfterSlice(int, int, const std::string&, bool) override { return false; }
};

std::string FailureNotice(const SliceExportResult& result) {
  return FormatText("%d個のファイルを書き込めませんでした。\n", result.failedCount) + "最初のファイル：" +
         result.firstFailed;
}

// "処理完了" and, under it, how many files went where.
std::string DoneNotice(const SliceEditor& editor, const SliceExportResult& result) {
  const std::string files = ExportedFilesText(editor.sound->path, result.sliceTotal);
  return files.empty() ? "処理完了" : "処理完了\n" + files;
}

}  // namespace

std::string SliceFileName(const std::string& soundPath, int number) {
  // The path is joined, not formatted, so a long one is never cut short.
  return SoundPathBase(soundPath) + FormatText("_%03d.wav", number);
}

std::vector<SliceFrames> SliceFramesOf(const SliceEditor& editor) {
  if (!editor.sound) return {};
  return SliceFramesOf(editor.layout.markers, editor.lengthTicks, editor.SoundTickGrid(), editor.sound->FrameCount());
}

SliceExportResult ExportSlices(const SliceEditor& editor, SliceExportProgress& progress) {
  SliceExportResult result;
  if (!editor.sound) return result;
  std::vector<SliceFrames> slices = SliceFramesOf(editor);
  result.sliceTotal = static_cast<int>(slices.size());
  SliceBytesAhead bytesAhead(editor.sound, std::move(slices), editor.layout.tailMs, editor.silenceDb);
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

bool ExportAllSlices(const SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return false;
  NoProgress none;
  const SliceExportResult result = ExportSlices(editor, services.exportProgress ? *services.exportProgress : none);
  if (result.stopped) return true;
  services.Tell(result.failedCount == 0 ? DoneNotice(editor, result) : FailureNotice(result));
  return false;
}

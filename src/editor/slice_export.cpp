#include "editor/slice_export.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <vector>

#include "base/byte_file.h"
#include "base/format_text.h"
#include "base/sound_path.h"
#include "base/terminal_text.h"
#include "chart/duplicate_slices.h"
#include "chart/slice_sharing.h"
#include "editor/editor_plan.h"
#include "editor/status_line.h"
#include "editor/stale_slices.h"
#include "editor/stems.h"
#include "slicing/slice_builder.h"
#include "slicing/slice_bytes_ahead.h"

namespace {

// Nothing shown, never stopped.
class NoProgress : public SliceExportProgress {
 public:
  bool AfterSlice(int, int, const std::string&, const FileResult&) override { return false; }
};

// Needs failedCount above zero: firstFailed and firstReason stay empty until a write fails.
std::string FailureNotice(const SliceExportResult& result) {
  return FormatText("%d個のファイルを書き込めませんでした。\n", result.failedCount) + "最初のファイル：" +
         result.firstFailed + "\n理由：" + result.firstReason;
}

// A slice not made (the encoder refused its rate or channel count, it would
// be too large resampled, or there was no memory for it): nothing is
// written and an older file of that name goes, so the chart never plays a
// stale slice.
FileResult WriteSliceFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes,
                          SliceBytesOutcome outcome) {
  if (outcome == SliceBytesOutcome::Made) return WriteSliceBytes(fileName, bytes);
  RemoveFileOnly(fileName);
  switch (outcome) {
    case SliceBytesOutcome::TooLarge: return {std::make_error_code(std::errc::file_too_large)};
    case SliceBytesOutcome::OutOfMemory: return {std::make_error_code(std::errc::not_enough_memory)};
    case SliceBytesOutcome::Refused:
    case SliceBytesOutcome::Made: break;
  }
  return {std::make_error_code(std::errc::not_supported)};
}

// "処理完了" and, under it, how many files went where.
std::string DoneNotice(const SliceEditor& editor, const SliceExportResult& result) {
  if (editor.shareDuplicates)
    return FormatText("処理完了\n%d 個のスライス、%d 個のファイル", result.sliceTotal,
                      result.sliceTotal - result.sharedCount);
  const std::string files = ExportedFilesText(editor.sound->path, result.sliceTotal, editor.output.Extension());
  return files.empty() ? "処理完了" : "処理完了\n" + files;
}

}  // namespace

SliceOutput SliceOutputOf(const OutputSettings& output) {
  return {output.IsOgg(), output.Is44k() ? OutputRate44k : 0, output.oggQuality};
}

std::vector<SliceFrames> SliceFramesOf(const SliceEditor& editor) {
  if (!editor.sound) return {};
  return SliceFramesOf(editor.layout.markers, editor.lengthTicks, editor.SoundTickGrid(), editor.sound->FrameCount());
}

std::vector<std::int32_t> SliceSharesOf(const SliceEditor& editor) {
  if (!editor.sound) return {};
  if (editor.shareDuplicates)
    return SharedSlicesOf(editor.sound, SliceFramesOf(editor), editor.layout.tailMs, editor.silenceDb);
  std::vector<std::int32_t> own(SliceFramesOf(editor).size());
  for (std::size_t k = 0; k < own.size(); ++k) own[k] = static_cast<std::int32_t>(k);
  return own;
}

SliceExportResult ExportSlices(const SlicePlan& plan, const SoundDocument& document,
                               std::shared_ptr<const SoundClip> sound, SliceExportProgress& progress,
                               SharingAcross* across) {
  SliceExportResult result;
  if (!sound) return result;
  std::vector<SliceFrames> slices;
  slices.reserve(plan.slices.size());
  for (const PlannedSlice& slice : plan.slices) slices.push_back(slice.frames);
  result.sliceTotal = static_cast<int>(slices.size());
  const SliceOutput output = SliceOutputOf(document.output);
  // The finder's numbers count on from the slices of the sounds before.
  SharingAcross alone;
  SharingAcross& sharing = across != nullptr ? *across : alone;
  const std::int32_t base = sharing.finder.Count();
  if (document.shareDuplicates)
    for (const PlannedSlice& slice : plan.slices) sharing.files.push_back(slice.fileName);
  // WAV files at the sound's rate are the very bytes the finder reads: it
  // reads them on the way. Other files are made from those bytes, so the
  // finder runs first and only the files written are made.
  const bool findOnTheWay = document.shareDuplicates && output.KeepsWavBytes(sound->sampleRate);
  std::vector<std::int32_t> shares;
  if (document.shareDuplicates && !findOnTheWay) {
    shares = AddSlicesOf(sharing.finder, sound, slices, document.layout.tailMs, document.silenceDb);
    std::vector<SliceFrames> written;
    for (std::size_t k = 0; k < slices.size(); ++k)
      if (shares[k] == base + static_cast<std::int32_t>(k)) written.push_back(slices[k]);
    slices = std::move(written);
  }
  SliceBytesAhead bytesAhead(std::move(sound), std::move(slices), document.layout.tailMs, document.silenceDb, 0, output);
  int made = 0;
  for (int number = 0; number < result.sliceTotal; ++number) {
    const std::string& fileName = plan.slices[static_cast<std::size_t>(number)].fileName;
    const std::int32_t own = base + number;
    std::int32_t shared = shares.empty() ? own : shares[static_cast<std::size_t>(number)];
    const std::vector<std::uint8_t>* bytes = nullptr;
    int slot = -1;  // the slice's place among those made (shared ones are not)
    if (shared == own) {
      slot = made++;
      bytes = &bytesAhead.Take(slot);
      if (findOnTheWay) shared = sharing.finder.Add(WavSliceSamples(*bytes));
    }
    result.shares.push_back(shared);
    if (shared != own) {
      ++result.sharedCount;
      result.slicesDone = number + 1;
      if (progress.AfterSharedSlice(result.slicesDone, result.sliceTotal,
                                    sharing.files[static_cast<std::size_t>(shared)])) {
        result.stopped = true;
        return result;
      }
      continue;
    }
    const FileResult written = WriteSliceFile(fileName, *bytes, bytesAhead.OutcomeOf(slot));
    if (!written.Ok() && result.failedCount++ == 0) {
      result.firstFailed = fileName;
      result.firstReason = written.Reason();
    }
    result.slicesDone = number + 1;
    if (progress.AfterSlice(result.slicesDone, result.sliceTotal, fileName, written)) {
      result.stopped = true;
      return result;
    }
  }
  return result;
}

void AddStemsBefore(const SliceEditor& editor, SharingAcross& sharing) {
  if (!editor.stems.Open() || !editor.shareDuplicates) return;
  const std::vector<SlicePlan> plans = StemPlans(editor, false);
  for (std::int32_t k = 0; k < editor.stems.current && k < static_cast<std::int32_t>(plans.size()); ++k) {
    const StemState& stem = editor.stems.states[static_cast<std::size_t>(k)];
    if (!stem.document.shareDuplicates || !stem.sound) continue;
    const SlicePlan& plan = plans[static_cast<std::size_t>(k)];
    std::vector<SliceFrames> frames;
    frames.reserve(plan.slices.size());
    for (const PlannedSlice& slice : plan.slices) {
      frames.push_back(slice.frames);
      sharing.files.push_back(slice.fileName);
    }
    AddSlicesOf(sharing.finder, stem.sound, std::move(frames), stem.document.layout.tailMs, stem.document.silenceDb);
  }
}

SliceExportResult ExportSlices(const SliceEditor& editor, SliceExportProgress& progress) {
  if (!editor.sound) return {};
  // The files are named by their place: the numbers do not matter here.
  const SoundDocument document = DocumentOf(editor);
  // A slice equal to one of a stem before plays that stem's file, written by that stem's M.
  SharingAcross sharing;
  AddStemsBefore(editor, sharing);
  return ExportSlices(PlanSlices(document, *editor.sound, editor.lengthTicks, 1), document, editor.sound, progress,
                      &sharing);
}

bool ExportAllSlices(const SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return false;
  NoProgress none;
  SliceExportResult result;
  {
    // Refused rather than waited for: the window would stand still meanwhile.
    std::unique_ptr<FolderLocks::Held> lock;
    const std::string folder = SoundFolder(editor.sound->path);
    if (services.folderLocks != nullptr && !(lock = services.folderLocks->Lock(folder, false))) {
      services.Tell("別の書き出しがこのフォルダーに書き込んでいるので、\n書き出しませんでした。\n" + TerminalText(folder));
      return false;
    }
    result = ExportSlices(editor, services.exportProgress ? *services.exportProgress : none);
  }
  if (result.stopped) return true;
  TellExportEnd(result.failedCount == 0 ? DoneNotice(editor, result) : FailureNotice(result), editor.sound->path,
                result.sliceTotal, editor.output.Extension(), services);
  return false;
}

#pragma once
#include <string>
#include <vector>

#include "base/byte_file.h"
#include "chart/slice_plan.h"
#include "chart/slice_sharing.h"
#include "editor/editor_services.h"
#include "editor/slice_editor.h"
#include "slicing/slice_encoding.h"
#include "slicing/slice_frames.h"

// Where the export reports after each slice: the editor's progress screen, or
// a terminal for the export command.
class SliceExportProgress {
 public:
  virtual ~SliceExportProgress() = default;
  // After slice `done` of `total` (1-based) was built and written (or not,
  // and why); true stops the export.
  virtual bool AfterSlice(int done, int total, const std::string& fileName, const FileResult& written) = 0;
  // After slice `done`, not written: it shares the file `sharedFile` of an earlier slice.
  virtual bool AfterSharedSlice(int done, int total, const std::string& sharedFile) {
    (void)done, (void)total, (void)sharedFile;
    return false;
  }
};

struct SliceExportResult {
  int sliceTotal = 0;
  int slicesDone = 0;
  int sharedCount = 0;        // slices not written: they share an earlier slice's file
  std::vector<std::int32_t> shares;  // per slice done, the slice whose file it plays (SliceSharesOf)
  int failedCount = 0;        // files that could not be written
  std::string firstFailed;    // the first of them
  std::string firstReason;    // and why it failed
  bool stopped = false;       // the progress asked to stop
};

// The slicing's form of the output setting.
SliceOutput SliceOutputOf(const OutputSettings& output);

// The frames of every slice of the editor's layout, in order; nothing
// without a sound.
std::vector<SliceFrames> SliceFramesOf(const SliceEditor& editor);

// For each slice of the editor's layout, the slice whose WAV number and file
// it takes: the first one that sounds the same (DuplicateFinder) with
// sharing on (key U), else itself. Each slice keeps the number and file name
// of its place; one that shares is only not written.
std::vector<std::int32_t> SliceSharesOf(const SliceEditor& editor);

// Every slice of the plan, in order, made from `sound` as `document` says
// (tail, silence cut, output format, sharing), each to its file; a slice that
// shares an earlier one's file is not written. With `across`, the slices
// join the finder of the sounds before (their files named there), so a
// slice may share a file of one of them, and the result's shares are the
// finder's numbers.
SliceExportResult ExportSlices(const SlicePlan& plan, const SoundDocument& document,
                               std::shared_ptr<const SoundClip> sound, SliceExportProgress& progress,
                               SharingAcross* across = nullptr);

// With sharing on and stems open, the slices of the stems before the one
// shown that share, in order, added to `sharing`: as the chart finds them.
void AddStemsBefore(const SliceEditor& editor, SharingAcross& sharing);

// Every slice of the editor's layout, in order: a boundary at each marker from
// tick 1 up to the sound's length or the end of the marker array, whichever
// comes first; the last slice runs to the end of the sound. With sharing on,
// a slice that shares an earlier one's file is not written.
SliceExportResult ExportSlices(const SliceEditor& editor, SliceExportProgress& progress);

// Key M after its question: writes every slice as a numbered file of the
// output format beside the sound, reporting to the services' export progress, and tells how it went.
// True when it stopped on the quit request.
bool ExportAllSlices(const SliceEditor& editor, EditorServices& services);

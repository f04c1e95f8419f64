#pragma once
#include <string>

#include "chart/chart_content.h"
#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// "<sound path without its last four characters>.bmson".
std::string BmsonFileName(const std::string& soundPath);

// The editor's sound as the one stem of a chart written to `chartPath` (with
// stems open, every stem, in order): the whole sound, named relative to the
// chart's folder, cut at tick 0 and at every marker; the title is the (first)
// sound's file name without its extension.
ChartContent BmsonContentOf(const SliceEditor& editor, const std::string& chartPath);

enum class BmsonWriteError {
  None,
  NotUtf8,      // a name that is not UTF-8 text
  CannotWrite,  // the file could not be written (an old one stays as it was)
};

struct BmsonWriteResult {
  BmsonWriteError error = BmsonWriteError::None;
  std::string reason;  // the system's, when the file could not be written
};

// Writes the chart's bmson text to `fileName`, replacing it whole.
BmsonWriteResult WriteBmsonChart(const ChartContent& chart, const std::string& fileName);

// Key J: asks, asks again before replacing an existing file, writes the
// bmson beside the sound and tells how it went.
void WriteBmsonFile(const SliceEditor& editor, EditorServices& services);

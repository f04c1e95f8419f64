#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/outcomes.h"
#include "chart/slice_plan.h"
#include "editor/bms_chart.h"
#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// "<sound path without its last four characters>.bms".
std::string BmsFileName(const std::string& soundPath);

// The chart of the editor's slices as the export writes them in the current
// output format: a note at each slice's marker (tick 0 for the first),
// numbered as the clipboard text numbers the markers (with sharing on, a
// slice that shares plays the file and number of the slice it shares with);
// the title is the sound's file name without its extension. `base62` is left off.
// With stems open, every stem's slices (ChartOfPlans of StemPlans).
BmsChart ChartOf(const SliceEditor& editor);

// One chart of the slices of every plan, in order (the stems of a song),
// each file named from the chart's folder; a slice that shares plays the
// number and file of the slice it shares with; the title and BPM are the first's.
BmsChart ChartOfPlans(const std::vector<SlicePlan>& plans, const std::string& chartPath);

// Past ZZ: the chart's numbers need base 62.
bool NeedsBase62(const BmsChart& chart);

enum class BmsWriteError {
  None,
  NumbersTooHigh,   // past what two digits of the chart's base spell
  NotShiftJis,      // a name Shift_JIS cannot write
  ControlCharacter,  // a name holds a line end or another control character
  NameNotKept,      // a file name a code page 932 reader would read as another
  CannotWrite,      // the file could not be written (an old one stays as it was)
};

struct BmsWriteResult {
  BmsWriteError error = BmsWriteError::None;
  std::string reason;  // the system's, when the file could not be written
  BmsNameCheck names;  // the name at fault, for the name errors
};

// The error of a name check (None when the names are fine).
BmsWriteError BmsNameError(const BmsNameCheck& check);

// The outcome of a name the chart cannot carry: which character, in which
// name (spelled for a terminal line), and what to rename it to when there is
// a plain stand-in. Nothing when the names are fine.
std::optional<OutcomeReport> BmsNameOutcome(const BmsNameCheck& check);

// Writes the chart as Shift_JIS text to `fileName`, replacing it whole.
BmsWriteResult WriteBmsChart(const BmsChart& chart, const std::string& fileName);

// Key L: asks, checks the names (CheckBmsNames) and the
// numbers in two digits (asking to switch to base 62 past ZZ), asks again
// before replacing an existing file, writes the chart beside the slices and
// tells how it went.
void WriteBmsFile(const SliceEditor& editor, EditorServices& services);

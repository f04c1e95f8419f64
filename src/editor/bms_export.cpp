/*
 * Builds one BMS chart from the editor's slice plans and writes it beside the first sound.
 * WriteBmsFile leads the dialogue: it confirms, builds the chart, settles the number base, checks
 * the names, asks before overwriting, writes, and then reports missing slice files and differing
 * BPMs. A refusal before the write leaves the disk as it was. WriteBmsChart repeats the number and
 * name checks, so it also serves callers without a dialogue and answers with an error value
 * instead of a message.
 */
#include "editor/bms_export.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "base/format_text.h"
#include "base/shift_jis.h"
#include "base/terminal_text.h"
#include "base/utf8_text.h"
#include "base/sound_path.h"
#include "chart/chart_paths.h"
#include "chart/stems.h"
#include "editor/editor_plan.h"
#include "editor/stems.h"
#include "editor/object_data.h"
#include "editor/slice_export.h"
#include "slicing/slice_frames.h"

namespace {

std::int32_t HighestNumberOf(const BmsChart& chart) {
  std::int32_t highest = 0;
  for (const BmsSlice& slice : chart.slices) highest = std::max(highest, slice.wavNumber);
  return highest;
}

// Asks for base 62 when the numbers pass ZZ; false when the chart is not to be written.
bool SettleNumberBase(BmsChart& chart, EditorServices& services) {
  const std::int32_t highest = HighestNumberOf(chart);
  if (!NeedsBase62(chart)) return true;
  OutcomeFacts facts;
  facts.number = highest;
  // Numbers too high even for base 62 are refused before the question, since switching the base
  // would not help.
  if (highest > HighestBmsNumber(true)) {
    services.Tell(JapaneseText(Outcome::NumbersPastBase62, facts));
    return false;
  }
  if (!services.Ask(JapaneseText(Outcome::NumbersPastZz, facts))) return false;
  chart.base62 = true;
  return true;
}

// The chart's slice files not beside it yet (an export in another format, or none).
int MissingSliceFiles(const SliceEditor& editor) {
  // Counts a file only for slices that play their own, so a file shared by several slices is
  // counted once.
  int missing = 0;
  for (const SlicePlan& plan : StemPlans(editor))
    for (std::size_t k = 0; k < plan.slices.size(); ++k)
      // A slice that shares names an earlier slice's file, counted there.
      if (plan.slices[k].sharedFile == plan.slices[k].fileName && !RegularFileOpens(plan.slices[k].fileName))
        ++missing;
  return missing;
}

}  // namespace

std::string BmsFileName(const std::string& soundPath) { return SoundPathBase(soundPath) + ".bms"; }

BmsChart ChartOfPlans(const std::vector<SlicePlan>& plans, const std::string& chartPath) {
  BmsChart chart;
  // The lines below read the first plan, so an empty list must leave here, with the default BPM
  // and no title.
  if (plans.empty()) return chart;
  chart.bpm100 = plans.front().bpm100;
  chart.title = LastPathPart(SoundPathBase(plans.front().soundPath));
  for (const SlicePlan& plan : plans)
    for (const PlannedSlice& slice : plan.slices)
      chart.slices.push_back({slice.tick, slice.sharedNumber, NameFromChart(slice.sharedFile, chartPath)});
  return chart;
}

BmsChart ChartOf(const SliceEditor& editor) {
  const std::vector<SlicePlan> plans = StemPlans(editor);
  if (plans.empty()) {
    BmsChart chart;
    // Without plans the chart still carries the editor's BPM instead of the default 12000.
    chart.bpm100 = editor.Bpm100();
    return chart;
  }
  return ChartOfPlans(plans, BmsFileName(plans.front().soundPath));
}

// ZZ is 35 * 36 + 35 = 1295, so a chart whose highest number is 1296 is the first to need the
// wider base.
bool NeedsBase62(const BmsChart& chart) { return HighestNumberOf(chart) > HighestBmsNumber(false); }

BmsWriteError BmsNameError(const BmsNameCheck& check) {
  switch (check.fault) {
    case BmsNameFault::None: return BmsWriteError::None;
    case BmsNameFault::ControlCharacter: return BmsWriteError::ControlCharacter;
    case BmsNameFault::NoShiftJisCode: return BmsWriteError::NotShiftJis;
    case BmsNameFault::NotKeptInShiftJis: return BmsWriteError::NameNotKept;
  }
  // Reached only by a value outside the enumeration. With no default label, compilers can warn
  // when a new fault has no case.
  return BmsWriteError::None;
}

std::optional<OutcomeReport> BmsNameOutcome(const BmsNameCheck& check) {
  OutcomeReport report;
  report.facts.name = TerminalText(check.name);
  report.facts.character = check.character;
  switch (check.fault) {
    case BmsNameFault::ControlCharacter: report.outcome = Outcome::NameControlCharacter; return report;
    case BmsNameFault::NoShiftJisCode: report.outcome = Outcome::NameWithoutShiftJisCode; return report;
    case BmsNameFault::NotKeptInShiftJis:
      report.outcome = Outcome::FileNameNotKeptInShiftJis;
      report.facts.standIn = ShiftJisStandIn(check.character);
      return report;
    case BmsNameFault::None: break;
  }
  return std::nullopt;
}

BmsWriteResult WriteBmsChart(const BmsChart& chart, const std::string& fileName) {
  // The limit depends on base62, so the caller must set that flag first: number 1296 is refused
  // here while it is off.
  if (HighestNumberOf(chart) > HighestBmsNumber(chart.base62)) return {BmsWriteError::NumbersTooHigh, "", {}};
  if (const BmsNameCheck names = CheckBmsNames(chart); names.fault != BmsNameFault::None)
    return {BmsNameError(names), "", names};
  const std::optional<std::string> text = Utf8ToShiftJis(BmsChartText(chart));
  // The names have passed by now, so this failure belongs to the text as a whole and no name is
  // returned with it.
  if (!text) return {BmsWriteError::NotShiftJis, "", {}};
  const FileResult written = ReplaceWholeFile(fileName, std::vector<std::uint8_t>(text->begin(), text->end()));
  if (!written.Ok()) return {BmsWriteError::CannotWrite, written.Reason(), {}};
  return {};
}

void WriteBmsFile(const SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return;
  if (!services.Ask("BMSファイルを書き出しますか？")) return;
  BmsChart chart = ChartOf(editor);
  // This may switch the local chart to base 62, and has to do so before WriteBmsChart tests the
  // numbers. The editor itself stays unchanged.
  if (!SettleNumberBase(chart, services)) return;
  if (const std::optional<OutcomeReport> refusal = BmsNameOutcome(CheckBmsNames(chart))) {
    services.Tell(JapaneseText(refusal->outcome, refusal->facts));
    return;
  }
  const std::string fileName = BmsFileName(FirstStemPath(editor));
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone still brings up the
  // overwrite question. The error argument keeps a failed lookup from throwing.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(fileName), error));
  if (exists && !services.Ask("既にBMSファイルが有ります。\n上書きしますか？\n" + LastPathPart(fileName)))
    return;
  const BmsWriteResult written = WriteBmsChart(chart, fileName);
  if (written.error != BmsWriteError::None) {
    // The reason is filled only for CannotWrite; the number limit and the names were already
    // settled above.
    services.Tell("BMSファイルを書き込めませんでした。\n" + fileName + "\n理由：" + written.reason);
    return;
  }
  // Missing slice files and differing BPMs do not stop the export: the chart is already written,
  // and they only add lines to the notice.
  const int missing = MissingSliceFiles(editor);
  const std::optional<OutcomeReport> bpms = StemBpmsDiffer(StemPlans(editor, false));
  std::string notice = "BMSファイルを書き出しました。\n" + LastPathPart(fileName);
  if (missing != 0) notice += FormatText("\n（%d個のスライスファイルがまだありません。Mで書き出してください）", missing);
  if (bpms) notice.append("\n").append(JapaneseText(bpms->outcome, bpms->facts));
  services.Tell(notice);
}

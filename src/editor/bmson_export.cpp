/*
 * Writes the editor's sounds as a bmson chart in which each sound stays whole and is cut at its
 * slice ticks, so no slice files are named. BmsonContentOf gathers the stems, WriteBmsonChart
 * turns them into text and replaces the file, and WriteBmsonFile wraps both in questions and
 * notices. The chart's path is settled before its content, because the sound names are made from
 * that path.
 */
#include "editor/bmson_export.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "base/sound_path.h"
#include "base/terminal_text.h"
#include "chart/bmson_text.h"
#include "chart/chart_paths.h"
#include "chart/stems.h"
#include "editor/stems.h"
#include "slicing/slice_frames.h"

namespace {

// The file name as a notice shows it: one line, control characters spelled out.
std::string ShownName(const std::string& path) { return TerminalText(LastPathPart(path)); }

}  // namespace

std::string BmsonFileName(const std::string& soundPath) { return SoundPathBase(soundPath) + ".bmson"; }

ChartContent BmsonContentOf(const SliceEditor& editor, const std::string& chartPath) {
  ChartContent chart;
  chart.bpm100 = editor.Bpm100();
  chart.lengthTicks = editor.lengthTicks;
  if (!editor.sound) return chart;
  const std::vector<SlicePlan> plans = StemPlans(editor, false);
  // Without a sound or plans the chart keeps the editor's BPM and length, with no title or stems.
  if (plans.empty()) return chart;
  chart.bpm100 = plans.front().bpm100;
  chart.title = LastPathPart(SoundPathBase(plans.front().soundPath));
  for (const SlicePlan& plan : plans) {
    // The chart lasts as long as its longest part: an editor length of 900 with stems of 960 and
    // 700 ticks gives 960.
    chart.lengthTicks = std::max(chart.lengthTicks, plan.lengthTicks);
    chart.stems.push_back(WholeSoundStemOf(plan, chartPath));
  }
  return chart;
}

BmsonWriteResult WriteBmsonChart(const ChartContent& chart, const std::string& fileName) {
  const std::optional<std::string> text = WriteBmsonText(chart);
  // The text is made before the file is touched, so a name that is not UTF-8 leaves an old chart
  // in place.
  if (!text) return {BmsonWriteError::NotUtf8, ""};
  const FileResult written = ReplaceWholeFile(fileName, std::vector<std::uint8_t>(text->begin(), text->end()));
  if (!written.Ok()) return {BmsonWriteError::CannotWrite, written.Reason()};
  return {};
}

void WriteBmsonFile(const SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return;
  if (!services.Ask("bmsonファイルを書き出しますか？")) return;
  const std::string fileName = BmsonFileName(FirstStemPath(editor));
  const ChartContent chart = BmsonContentOf(editor, fileName);
  // A trial run whose text is thrown away: it reports a bad name before the overwrite question.
  // WriteBmsonChart makes the text again from the same chart.
  if (!WriteBmsonText(chart)) {
    services.Tell("ファイル名にUTF-8でない文字があるので、\nbmsonファイルを書き出しませんでした。\n" + TerminalText(chart.title));
    return;
  }
  std::error_code error;
  // The link itself is looked at, not its target, so a dangling link counts as an existing file.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(fileName), error));
  if (exists && !services.Ask("既にbmsonファイルが有ります。\n上書きしますか？\n" + ShownName(fileName)))
    return;
  const BmsonWriteResult written = WriteBmsonChart(chart, fileName);
  if (written.error != BmsonWriteError::None) {
    services.Tell("bmsonファイルを書き込めませんでした。\n" + TerminalText(fileName) + "\n理由：" + written.reason);
    return;
  }
  // Differing stem BPMs are only mentioned after the write; the chart has taken the first stem's.
  const std::optional<OutcomeReport> bpms = StemBpmsDiffer(StemPlans(editor, false));
  std::string notice = "bmsonファイルを書き出しました。\n" + ShownName(fileName);
  if (bpms) notice.append("\n").append(JapaneseText(bpms->outcome, bpms->facts));
  services.Tell(notice);
}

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
#include "editor/object_data.h"
#include "editor/slice_export.h"
#include "slicing/slice_frames.h"

namespace {

// The part after the last folder separator.
std::string LastPathPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int32_t HighestNumberOf(const BmsChart& chart) {
  std::int32_t highest = 0;
  for (const BmsSlice& slice : chart.slices) highest = std::max(highest, slice.wavNumber);
  return highest;
}

// Asks for base 62 when the numbers pass ZZ; false when the chart is not to be written.
bool SettleNumberBase(BmsChart& chart, EditorServices& services) {
  const std::int32_t highest = HighestNumberOf(chart);
  if (!NeedsBase62(chart)) return true;
  if (highest > HighestBmsNumber(true)) {
    services.Tell(FormatText("WAV番号がzz（%d）を超えるので、\nBMSファイルを書き出しませんでした。（最後の番号：%d）",
                             HighestBmsNumber(true), highest));
    return false;
  }
  if (!services.Ask(FormatText("WAV番号がZZを超えます（最後の番号：%d）。\n#BASE 62 で書き出しますか？\n"
                               "（36進数のプレイヤーでは番号が重なります）",
                               highest)))
    return false;
  chart.base62 = true;
  return true;
}

// The chart's slice files not beside it yet (an export in another format, or none).
int MissingSliceFiles(const SliceEditor& editor, const BmsChart& chart) {
  int missing = 0;
  for (std::size_t k = 0; k < chart.slices.size(); ++k) {
    const std::string file = SliceFileName(editor.sound->path, static_cast<int>(k), editor.output.Extension());
    // A slice that shares names an earlier slice's file, counted there.
    if (chart.slices[k].fileName == LastPathPart(file) && !RegularFileOpens(file)) ++missing;
  }
  return missing;
}

}  // namespace

std::string BmsFileName(const std::string& soundPath) { return SoundPathBase(soundPath) + ".bms"; }

BmsChart ChartOf(const SliceEditor& editor, const std::vector<std::int32_t>* knownShares) {
  BmsChart chart;
  chart.bpm100 = editor.Bpm100();
  if (!editor.sound) return chart;
  chart.title = LastPathPart(SoundPathBase(editor.sound->path));
  std::vector<std::int32_t> ticks = {0};
  for (const std::int32_t tick : SliceBoundaries(editor.layout.markers, editor.lengthTicks)) ticks.push_back(tick);
  const std::vector<std::int32_t> shares = knownShares ? *knownShares : SliceSharesOf(editor);
  const std::vector<std::int32_t> numbers = SliceWavNumbers(editor, shares);
  for (std::size_t k = 0; k < ticks.size() && k < shares.size(); ++k) {
    const std::string file = SliceFileName(editor.sound->path, shares[k], editor.output.Extension());
    chart.slices.push_back({ticks[k], numbers[k], LastPathPart(file)});
  }
  return chart;
}

bool NeedsBase62(const BmsChart& chart) { return HighestNumberOf(chart) > HighestBmsNumber(false); }

BmsWriteError BmsNameError(const BmsNameCheck& check) {
  switch (check.fault) {
    case BmsNameFault::None: return BmsWriteError::None;
    case BmsNameFault::ControlCharacter: return BmsWriteError::ControlCharacter;
    case BmsNameFault::NoShiftJisCode: return BmsWriteError::NotShiftJis;
    case BmsNameFault::NotKeptInShiftJis: return BmsWriteError::NameNotKept;
  }
  return BmsWriteError::None;
}

std::string BmsNameNotice(const BmsNameCheck& check) {
  const std::string name = TerminalText(check.name);
  const std::string character = Utf8Of(check.character);
  switch (check.fault) {
    case BmsNameFault::ControlCharacter:
      return "ファイル名に改行などの制御文字があるので、\nBMSファイルを書き出しませんでした。\n" + name;
    case BmsNameFault::NoShiftJisCode:
      return "ファイル名にShift_JISで書けない文字があるので、\nBMSファイルを書き出しませんでした。\n" + name;
    case BmsNameFault::NotKeptInShiftJis: {
      const std::string standIn = ShiftJisStandIn(check.character);
      return "ファイル名の「" + character + "」はShift_JISでは別の文字として読まれ、\n" +
             "ノートの音が見つからなくなるので、BMSファイルを書き出しませんでした。\n" + name +
             (standIn.empty() ? std::string() : "\n「" + character + "」を「" + standIn + "」に変えてください。");
    }
    case BmsNameFault::None: break;
  }
  return "";
}

BmsWriteResult WriteBmsChart(const BmsChart& chart, const std::string& fileName) {
  if (HighestNumberOf(chart) > HighestBmsNumber(chart.base62)) return {BmsWriteError::NumbersTooHigh, "", {}};
  if (const BmsNameCheck names = CheckBmsNames(chart); names.fault != BmsNameFault::None)
    return {BmsNameError(names), "", names};
  const std::optional<std::string> text = Utf8ToShiftJis(BmsChartText(chart));
  if (!text) return {BmsWriteError::NotShiftJis, "", {}};
  const FileResult written = ReplaceWholeFile(fileName, std::vector<std::uint8_t>(text->begin(), text->end()));
  if (!written.Ok()) return {BmsWriteError::CannotWrite, written.Reason(), {}};
  return {};
}

void WriteBmsFile(const SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return;
  if (!services.Ask("BMSファイルを書き出しますか？")) return;
  BmsChart chart = ChartOf(editor);
  if (!SettleNumberBase(chart, services)) return;
  if (const BmsNameCheck names = CheckBmsNames(chart); names.fault != BmsNameFault::None) {
    services.Tell(BmsNameNotice(names));
    return;
  }
  const std::string fileName = BmsFileName(editor.sound->path);
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(fileName), error));
  if (exists && !services.Ask("既にBMSファイルが有ります。\n上書きしますか？\n" + LastPathPart(fileName)))
    return;
  const BmsWriteResult written = WriteBmsChart(chart, fileName);
  if (written.error != BmsWriteError::None) {
    services.Tell("BMSファイルを書き込めませんでした。\n" + fileName + "\n理由：" + written.reason);
    return;
  }
  const int missing = MissingSliceFiles(editor, chart);
  services.Tell("BMSファイルを書き出しました。\n" + LastPathPart(fileName) +
                (missing == 0 ? std::string()
                              : FormatText("\n（%d個のスライスファイルがまだありません。Mで書き出してください）", missing)));
}

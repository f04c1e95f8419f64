#include "editor/bmson_export.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "base/sound_path.h"
#include "base/terminal_text.h"
#include "chart/bmson_text.h"
#include "slicing/slice_frames.h"

namespace {

std::string LastPathPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name as a notice shows it: one line, control characters spelled out.
std::string ShownName(const std::string& path) { return TerminalText(LastPathPart(path)); }

// The sound as the chart names it: its file name when the two share a
// folder, else the way from the chart's folder, with forward slashes.
std::string NameFromChart(const std::string& soundPath, const std::string& chartPath) {
  std::error_code error;
  const std::filesystem::path sound = std::filesystem::absolute(PathFromUtf8(soundPath), error);
  const std::filesystem::path chart = std::filesystem::absolute(PathFromUtf8(chartPath), error);
  if (error || sound.parent_path().lexically_normal() == chart.parent_path().lexically_normal())
    return LastPathPart(soundPath);
  const std::filesystem::path way = sound.lexically_normal().lexically_relative(chart.parent_path().lexically_normal());
  if (way.empty()) return LastPathPart(soundPath);
  const std::u8string text = way.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::string BmsonFileName(const std::string& soundPath) { return SoundPathBase(soundPath) + ".bmson"; }

ChartContent BmsonContentOf(const SliceEditor& editor, const std::string& chartPath) {
  ChartContent chart;
  chart.bpm100 = editor.Bpm100();
  chart.lengthTicks = editor.lengthTicks;
  if (!editor.sound) return chart;
  chart.title = LastPathPart(SoundPathBase(editor.sound->path));
  ChartStem stem{NameFromChart(editor.sound->path, chartPath), -editor.layout.shift, {0}};
  for (const std::int32_t tick : SliceBoundaries(editor.layout.markers, editor.lengthTicks))
    stem.markerTicks.push_back(tick);
  chart.stems.push_back(std::move(stem));
  return chart;
}

BmsonWriteResult WriteBmsonChart(const ChartContent& chart, const std::string& fileName) {
  const std::optional<std::string> text = WriteBmsonText(chart);
  if (!text) return {BmsonWriteError::NotUtf8, ""};
  const FileResult written = ReplaceWholeFile(fileName, std::vector<std::uint8_t>(text->begin(), text->end()));
  if (!written.Ok()) return {BmsonWriteError::CannotWrite, written.Reason()};
  return {};
}

void WriteBmsonFile(const SliceEditor& editor, EditorServices& services) {
  if (!editor.sound) return;
  if (!services.Ask("bmsonファイルを書き出しますか？")) return;
  const std::string fileName = BmsonFileName(editor.sound->path);
  const ChartContent chart = BmsonContentOf(editor, fileName);
  if (!WriteBmsonText(chart)) {
    services.Tell("ファイル名にUTF-8でない文字があるので、\nbmsonファイルを書き出しませんでした。\n" + TerminalText(chart.title));
    return;
  }
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(fileName), error));
  if (exists && !services.Ask("既にbmsonファイルが有ります。\n上書きしますか？\n" + ShownName(fileName)))
    return;
  const BmsonWriteResult written = WriteBmsonChart(chart, fileName);
  if (written.error != BmsonWriteError::None) {
    services.Tell("bmsonファイルを書き込めませんでした。\n" + TerminalText(fileName) + "\n理由：" + written.reason);
    return;
  }
  services.Tell("bmsonファイルを書き出しました。\n" + ShownName(fileName));
}

#include "editor/save_file.h"


#include "editor/editor_dialogs.h"
#include "sound/byte_file.h"

namespace {

// Each byte is the low 8 bits of the number, as a single-byte write keeps it.
void AppendPair(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value / 256));
  bytes.push_back(static_cast<std::uint8_t>(value % 256));
}

std::int32_t Pair(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] * 256 + bytes[at + 1]; }

}  // namespace

std::string SaveFileName(const std::string& soundPath) {
  const std::size_t keep = soundPath.size() >= 4 ? soundPath.size() - 4 : soundPath.size();
  return soundPath.substr(0, keep) + ".mvl";
}

std::vector<std::uint8_t> SaveFileBytes(const SliceEditor& editor) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(SaveFileSize);
  AppendPair(bytes, editor.bpmWhole);
  bytes.push_back(static_cast<std::uint8_t>(editor.bpmHundredths));
  AppendPair(bytes, editor.tailMs);
  AppendPair(bytes, editor.shift + 256);
  for (std::uint8_t marker : editor.markers) bytes.push_back(marker != 0 ? 1 : 0);
  return bytes;
}

std::optional<SavedLayout> ParseSaveFile(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < SaveFileSize) return std::nullopt;
  SavedLayout layout;
  layout.bpmWhole = Pair(bytes, 0);
  layout.bpmHundredths = bytes[2];
  layout.tailMs = Pair(bytes, 3);
  layout.shift = Pair(bytes, 5) - 256;
  for (std::size_t i = 0; i < layout.markers.size(); ++i) layout.markers[i] = bytes[7 + i] != 0 ? 1 : 0;
  return layout;
}

SaveFileReadResult ReadSaveFile(const std::string& fileName) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(fileName);
  if (!bytes) return {std::nullopt, SaveFileError::CannotOpen};
  std::optional<SavedLayout> layout = ParseSaveFile(*bytes);
  if (!layout) return {std::nullopt, SaveFileError::TooShort};
  return {std::move(layout), SaveFileError::None};
}

void ApplySavedLayout(SliceEditor& editor, const SavedLayout& layout) {
  editor.bpmWhole = layout.bpmWhole;
  editor.bpmHundredths = layout.bpmHundredths;
  editor.tailMs = layout.tailMs;
  editor.shift = layout.shift;
  editor.markers = layout.markers;
}

void ProbeSaveFile(SliceEditor& editor) {
  if (!editor.sound) {
    editor.savedDataExists = false;
    return;
  }
  editor.savedDataExists = FileOpens(SaveFileName(editor.sound->path));
}

void SaveLayout(SliceEditor& editor) {
  // The file is named after the sound; without one there is nowhere to save.
  if (!editor.sound) return;
  if (!AskUser(editor, "保存しますか？")) return;
  if (editor.savedDataExists && !AskUser(editor, "既に保存されたデータが有ります。\n上書きしますか？")) return;
  // Written beside and renamed over the old file, so a failed write keeps the old layout.
  if (!ReplaceWholeFile(SaveFileName(editor.sound->path), SaveFileBytes(editor))) {
    TellUser(editor, "missった", "");
    return;
  }
  editor.savedDataExists = true;
}

void LoadLayout(SliceEditor& editor) {
  if (!editor.savedDataExists || !editor.sound) {
    TellUser(editor, "保存データは無いようです。", "");
    return;
  }
  if (!AskUser(editor, "読み込みますか？\n（切断位置データの内容は破棄されます）")) return;
  const SaveFileReadResult read = ReadSaveFile(SaveFileName(editor.sound->path));
  if (read.error == SaveFileError::TooShort) {
    TellUser(editor, "保存データが壊れているようです。\n読み込みませんでした。");
    return;
  }
  if (read.layout) ApplySavedLayout(editor, *read.layout);
}

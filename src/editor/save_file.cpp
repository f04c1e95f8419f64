/*
 * Turns a slice layout into a fixed-size byte image and back, and runs the save and load dialogues
 * around it. Saving goes from the editor's layout through SaveFileBytes to a replaced file;
 * loading goes through ReadSaveFile and ParseSaveFile, and touches the editor only once a complete
 * layout has been parsed. Both rely on savedDataExists, so ProbeSaveFile has to run for the loaded
 * sound beforehand. Both also set keptLayout, which the recovery copy compares with.
 */
#include "editor/save_file.h"

#include "base/byte_file.h"
#include "base/format_text.h"
#include "base/sound_path.h"
#include "base/terminal_text.h"
#include "editor/status_line.h"

namespace {

// Each byte is the low 8 bits of the number, as a single-byte write keeps it.
void AppendPair(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  // High byte first: 300 is stored as 1, 44, and Pair gives back 1 * 256 + 44.
  bytes.push_back(static_cast<std::uint8_t>(value / 256));
  bytes.push_back(static_cast<std::uint8_t>(value % 256));
}

std::int32_t Pair(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] * 256 + bytes[at + 1]; }

}  // namespace

std::string SaveFileName(const std::string& soundPath) { return SoundPathBase(soundPath) + ".mvl"; }

std::vector<std::uint8_t> SaveFileBytes(const SliceLayout& layout) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(SaveFileSize);
  AppendPair(bytes, layout.bpmWhole);
  bytes.push_back(static_cast<std::uint8_t>(layout.bpmHundredths));
  AppendPair(bytes, layout.tailMs);
  // The offset lets a negative shift down to -256 fit the unsigned pair: -16 is stored as 240, and
  // ParseSaveFile subtracts 256 again.
  AppendPair(bytes, layout.shift + 256);
  for (std::uint8_t marker : layout.markers) bytes.push_back(marker != 0 ? 1 : 0);
  return bytes;
}

std::optional<SliceLayout> ParseSaveFile(const std::vector<std::uint8_t>& bytes) {
  // This one check covers every index below, up to the last marker at 7 + MarkerCount - 1.
  if (bytes.size() < SaveFileSize) return std::nullopt;
  SliceLayout layout;
  layout.bpmWhole = Pair(bytes, 0);
  layout.bpmHundredths = bytes[2];
  layout.tailMs = Pair(bytes, 3);
  layout.shift = Pair(bytes, 5) - 256;
  for (std::size_t i = 0; i < layout.markers.size(); ++i) layout.markers[i] = bytes[7 + i] != 0 ? 1 : 0;
  return layout;
}

SaveFileReadResult ReadSaveFile(const std::string& fileName) {
  const BytesRead read = ReadWholeFile(fileName, SaveFileReadCap);
  // Tested before Ok() so that an overlong file gets its own error and message instead of
  // CannotOpen.
  if (read.result.TooLarge()) return {std::nullopt, SaveFileError::TooLong, read.result};
  if (!read.result.Ok()) return {std::nullopt, SaveFileError::CannotOpen, read.result};
  std::optional<SliceLayout> layout = ParseSaveFile(read.bytes);
  if (!layout) return {std::nullopt, SaveFileError::TooShort, {}};
  return {std::move(layout), SaveFileError::None, {}};
}

void ProbeSaveFile(SliceEditor& editor) {
  if (!editor.sound) {
    editor.savedDataExists = false;
    return;
  }
  editor.savedDataExists = RegularFileOpens(SaveFileName(editor.sound->path));
}

bool SaveLayout(SliceEditor& editor, EditorServices& services) {
  // The file is named after the sound; without one there is nowhere to save.
  if (!editor.sound) return false;
  if (!services.Ask("保存しますか？")) return false;
  if (editor.savedDataExists && !services.Ask("既に保存されたデータが有ります。\n上書きしますか？")) return false;
  // Written beside and renamed over the old file, so a failed write keeps the old layout.
  const std::string fileName = SaveFileName(editor.sound->path);
  if (const FileResult saved = ReplaceWholeFile(fileName, SaveFileBytes(editor.layout)); !saved.Ok()) {
    services.Tell("missった\n" + TerminalText(fileName) + "：" + saved.Reason(), "");
    return false;
  }
  // Reached only after a successful write. Setting keptLayout after a failed one would make the
  // layout look saved, and no recovery copy would be written for it.
  editor.savedDataExists = true;
  editor.keptLayout = editor.layout;
  ShowStatus(editor, services, SavedLayoutText(SaveFileName(editor.sound->path)));
  return true;
}

void LoadLayout(SliceEditor& editor, EditorServices& services) {
  if (!editor.savedDataExists || !editor.sound) {
    services.Tell("保存データは無いようです。", "");
    return;
  }
  if (!services.Ask("読み込みますか？\n（切断位置データの内容は破棄されます）")) return;
  const SaveFileReadResult read = ReadSaveFile(SaveFileName(editor.sound->path));
  if (read.error == SaveFileError::TooShort) {
    services.Tell("保存データが壊れているようです。\n読み込みませんでした。");
    return;
  }
  if (read.error == SaveFileError::TooLong) {
    services.Tell(FormatText("保存データが大きすぎます（%zuバイトまで）。\n読み込みませんでした。", SaveFileReadCap));
    return;
  }
  if (read.layout) {
    // The BPM may change here; RunFrame recomputes lengthTicks and snaps the cursor after the key
    // commands.
    editor.layout = *read.layout;
    editor.keptLayout = editor.layout;
  }
}

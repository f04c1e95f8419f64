#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_file.h"
#include "editor/editor_services.h"
#include "editor/slice_editor.h"
#include "chart/slice_layout.h"

// The save file: 49,160 bytes, no header. BPM whole part, BPM hundredths,
// tail and shift + 256 as big-endian numbers (2, 1, 2, 2 bytes), then one byte
// per marker position 0..49152.
inline constexpr std::size_t SaveFileSize = 7 + MarkerCount;

// What a read takes at most: a few bytes past the fixed size (a line end an
// editor added, say); a longer file is no save file.
inline constexpr std::size_t SaveFileReadCap = SaveFileSize + 16;

enum class SaveFileError { None, CannotOpen, TooShort, TooLong };

struct SaveFileReadResult {
  std::optional<SliceLayout> layout;
  SaveFileError error = SaveFileError::None;
  FileResult file;  // why it did not open, for CannotOpen
};

// The save file beside a sound: its path without the last four characters, + ".mvl".
// A path of fewer than four characters keeps them all.
std::string SaveFileName(const std::string& soundPath);

// The 49,160 bytes of a layout.
std::vector<std::uint8_t> SaveFileBytes(const SliceLayout& layout);
// The layout in save-file bytes; nothing when they are fewer than 49,160
// (bytes past them are not looked at). Values are taken without range checks.
std::optional<SliceLayout> ParseSaveFile(const std::vector<std::uint8_t>& bytes);
// Reads and parses a save file; one longer than SaveFileReadCap is TooLong.
SaveFileReadResult ReadSaveFile(const std::string& fileName);

// Sets savedDataExists from whether the save file of the loaded sound is a
// regular file that opens (false without a sound).
void ProbeSaveFile(SliceEditor& editor);
// Key T: asks, writes the layout. Does nothing without a sound.
// A failed write shows "missった" and, on the next line, the file and the reason.
bool SaveLayout(SliceEditor& editor, EditorServices& services);
// Key Y: asks, reads the layout back.
void LoadLayout(SliceEditor& editor, EditorServices& services);

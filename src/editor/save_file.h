#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/slice_editor.h"

// The save file: 49,160 bytes, no header. BPM whole part, BPM hundredths,
// tail and shift + 256 as big-endian numbers (2, 1, 2, 2 bytes), then one byte
// per marker position 0..49152.
inline constexpr std::size_t SaveFileSize = 7 + MarkerCount;

// The per-sound part of the editor that the save file holds.
struct SavedLayout {
  std::int32_t bpmWhole = 0;
  std::int32_t bpmHundredths = 0;
  std::int32_t tailMs = 0;
  std::int32_t shift = 0;
  std::array<std::uint8_t, MarkerCount> markers{};  // 0 or 1
};

enum class SaveFileError { None, CannotOpen, TooShort };

struct SaveFileReadResult {
  std::optional<SavedLayout> layout;
  SaveFileError error = SaveFileError::None;
};

// The save file beside a sound: its path without the last four characters, + ".mvl".
// A path of fewer than four characters keeps them all.
std::string SaveFileName(const std::string& soundPath);

// The 49,160 bytes for the editor's layout.
std::vector<std::uint8_t> SaveFileBytes(const SliceEditor& editor);
// The layout in save-file bytes; nothing when they are fewer than 49,160
// (bytes past them are not looked at). Values are taken without range checks.
std::optional<SavedLayout> ParseSaveFile(const std::vector<std::uint8_t>& bytes);
// Reads and parses a save file.
SaveFileReadResult ReadSaveFile(const std::string& fileName);
// Puts a read layout into the editor; nothing else changes.
void ApplySavedLayout(SliceEditor& editor, const SavedLayout& layout);

// Sets savedDataExists from whether the save file of the loaded sound opens
// (false without a sound).
void ProbeSaveFile(SliceEditor& editor);
// Key T: asks, writes the layout. Does nothing without a sound.
void SaveLayout(SliceEditor& editor);
// Key Y: asks, reads the layout back.
void LoadLayout(SliceEditor& editor);

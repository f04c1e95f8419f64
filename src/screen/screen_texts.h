#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "editor/slice_editor.h"
#include "sound/sound_clip.h"

// The texts of the editor screen, as pure functions of what they show.

// "SmpRate:…　BitRate:…　Channel:…　Samples:…"; the record must have channels and bits.
std::string SoundFormatLine(const SoundClip& sound);
std::string SavedDataLine(bool savedDataExists);
// "PAGE:2/8  35seq 003/016": page from 1, measure from 0, grid step within the measure.
std::string PageLine(std::int32_t cursor, std::int32_t grid);
std::string PlayingLine(bool playing);
// The two base-36 digits of a start number, 1 → "01", 1295 → "ZZ".
std::string StartNumberDigits(std::int32_t startNumber);

struct ScreenText {
  int y;
  std::string text;
};

// The key list at x = 4, top to bottom.
const std::array<ScreenText, 12>& KeyListLines();
// The parameter lines at x = 4, top to bottom.
// In the left panel's free rows: where the key page is, and whether the
// metronome (K) is on.
std::array<ScreenText, 2> HelpAndMetronomeLines(const SliceEditor& editor);
std::array<ScreenText, 7> ParameterLines(const SliceEditor& editor);

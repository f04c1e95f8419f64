#pragma once
#include <string>

#include "editor/slice_editor.h"

// The save file beside a sound: its path without the last four characters, + ".mvl".
std::string SaveFileName(const std::string& soundPath);
// Sets savedDataExists from whether the save file of the loaded sound opens.
void ProbeSaveFile(SliceEditor& editor);
// Key T: asks, writes the layout.
void SaveLayout(SliceEditor& editor);
// Key Y: asks, reads the layout back.
void LoadLayout(SliceEditor& editor);

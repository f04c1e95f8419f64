#include "editor/save_file.h"

// Seams: the save file lands with the layout files.
std::string SaveFileName(const std::string&) { return std::string(); }
void ProbeSaveFile(SliceEditor&) {}
void SaveLayout(SliceEditor&) {}
void LoadLayout(SliceEditor&) {}

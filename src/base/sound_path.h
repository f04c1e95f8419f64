#pragma once
#include <string>

// The sound's path without its last four characters (the extension with its
// dot), which the slices and the save file are named after. A path of fewer
// than four characters is kept whole.
std::string SoundPathBase(const std::string& soundPath);

#pragma once
#include <string>

// The sound's path without its last four characters (the extension with its
// dot), which the slices and the save file are named after. Characters are
// UTF-8 ones, so a name without an extension never loses half of one; a byte
// that is not UTF-8 counts as one character. A path of fewer than four
// characters is kept whole. A longer extension of a sound format (".flac",
// ".aiff", ".aifc", any case) goes whole, so "kick.flac" gives "kick".
std::string SoundPathBase(const std::string& soundPath);

#pragma once
#include <string>

// The sound's path without its last four characters (the extension with its
// dot), which the slices and the save file are named after. Characters are
// UTF-8 ones, so a name without an extension never loses half of one; a byte
// that is not UTF-8 counts as one character. A file name of four characters
// or fewer is kept whole, so the base never reaches into the folder
// ("sub/ab" stays "sub/ab", not "su"). A longer extension of a sound format
// (".flac", ".aiff", ".aifc", any case) goes whole, so "kick.flac" gives "kick".
std::string SoundPathBase(const std::string& soundPath);

// The folder part of the path, with its last separator ("sub/" of
// "sub/ab.wav"); empty for a bare file name.
std::string SoundFolder(const std::string& soundPath);

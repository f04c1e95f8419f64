#pragma once
#include <string>

// The editor in its window, with a MIDI file's notes proposed over the sound
// when `midiPath` is not empty; returns the process exit code.
int RunDesktop(const std::string& soundPath, const std::string& midiPath = {});

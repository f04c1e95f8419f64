#pragma once
#include <string>
#include <vector>

// The editor in its window over the sounds given (none, one, or several: the
// stems of one chart), with a MIDI file's notes proposed over the first when
// `midiPath` is not empty; returns the process exit code.
int RunDesktop(const std::vector<std::string>& soundPaths, const std::string& midiPath = {});

#pragma once
#include <string>
#include <vector>

// What main does that differs between the systems, one thin file each.
// Windows links the desktop into the program (app/windows_start.cpp); Linux
// keeps it in a module loaded only when the editor starts
// (app/linux_start.cpp), so the commands without a window never map the
// window system's libraries.

// Before anything is written: where stdout and stderr go (Windows: the
// console the program was started from).
void PrepareConsole();

// The editor in its window (see RunDesktop); the process exit code.
int StartDesktop(const std::vector<std::string>& soundPaths, const std::string& midiPath);

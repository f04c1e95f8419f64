#pragma once
#include <cstdio>

#include "program/command_line.h"

// The headless export: loads the sound and its save file and writes the slices
// M would write. Progress and errors go to `err`. Exit code: 0 all written,
// 1 some files could not be written, 2 the sound or the save file is unusable.
int RunExportCommand(const CommandLine& line, std::FILE* err);

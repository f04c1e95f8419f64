#pragma once
#include <cstdio>
#include <string>

#include "ports/folder_locks.h"
#include "program/command_line.h"

// The headless export: loads the sound and its save file, places the
// markers --onsets and --midi ask for, and writes the slices M would write
// (or, with --print-markers, lists the marker ticks on `out`). Progress and
// errors go to `err`. Exit code: 0 all written (or listed), 1 some files
// could not be written, 2 the sound, the save file or the MIDI file is unusable.
// With `locks`, an export into a folder that another export writes into
// waits for it (and says so on `err`).
int RunExportCommand(const CommandLine& line, std::FILE* err, std::FILE* out = stdout, FolderLocks* locks = nullptr);

// Why the sound at `path` cannot be used at all (missing, no regular file, or
// it does not open), as the line the export writes for it; empty when it
// opens. Nothing is decoded.
std::string UnopenableSoundLine(const std::string& path);

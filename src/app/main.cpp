#ifdef _WIN32
#include <SDL.h>  // main becomes SDL's, which hands over the command line as UTF-8
#endif

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/folder_locks.h"
#include "app/system_start.h"
#include "program/program.h"

int main(int argc, char** argv) {
  PrepareConsole();
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  SystemFolderLocks folderLocks;
  if (const std::optional<int> exitCode = RunCommandMode(line, stdout, stderr, &folderLocks)) return *exitCode;
  return StartDesktop(line.soundPaths, line.midiPath);
}

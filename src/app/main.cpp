#include <SDL.h>  // on Windows, main becomes SDL's, which hands over the command line as UTF-8

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/system_shell.h"
#include "program/program.h"

int main(int argc, char** argv) {
  PrepareConsole();
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> exitCode = RunCommandMode(line, stdout, stderr)) return *exitCode;
  return RunDesktop(line.soundPath, line.midiPath);
}

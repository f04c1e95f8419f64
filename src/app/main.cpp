#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "editor/command_line.h"
#include "slicing/export_command.h"
#include "sound/demo_loop.h"

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.mode) {
    case CommandLine::Mode::Help:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLine::Mode::Invalid:
      std::fprintf(stderr, "morvelanii: %s\n\n%s", line.error.c_str(), UsageText().c_str());
      return 2;
    case CommandLine::Mode::Export:
      return RunExportCommand(line, stderr);
    case CommandLine::Mode::WriteDemo:
      if (WriteDemoLoop(line.soundPath)) return 0;
      std::fprintf(stderr, "morvelanii: could not write %s\n", line.soundPath.c_str());
      return 1;
    case CommandLine::Mode::Editor:
      break;
  }
  return RunDesktop(line.soundPath);
}

#include "program/program.h"

#include "sound/demo_loop.h"

std::optional<int> RunCommandMode(const CommandLine& line, std::FILE* out, std::FILE* err) {
  switch (line.mode) {
    case CommandLine::Mode::Help:
      std::fputs(UsageText().c_str(), out);
      return 0;
    case CommandLine::Mode::Invalid:
      std::fprintf(err, "morvelanii: %s\n\n%s", line.error.c_str(), UsageText().c_str());
      return 2;
    case CommandLine::Mode::Export:
      return RunExportCommand(line, err, out);
    case CommandLine::Mode::WriteDemo:
      if (WriteDemoLoop(line.soundPath)) return 0;
      std::fprintf(err, "morvelanii: could not write %s\n", line.soundPath.c_str());
      return 1;
    case CommandLine::Mode::Editor:
      break;
  }
  return std::nullopt;
}

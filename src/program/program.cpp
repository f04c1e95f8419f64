#include "program/program.h"

#include "sound/demo_loop.h"

std::optional<int> RunCommandMode(const CommandLine& line, std::FILE* out, std::FILE* err, FolderLocks* locks) {
  switch (line.mode) {
    case CommandLine::Mode::Help:
      std::fputs(UsageText().c_str(), out);
      return 0;
    case CommandLine::Mode::Version:
      std::fputs(VersionText().c_str(), out);
      return 0;
    case CommandLine::Mode::Invalid:
      std::fprintf(err, "morvelanii: %s\n\n%s", line.error.c_str(), UsageText().c_str());
      return 2;
    case CommandLine::Mode::Export:
      return RunExportCommand(line, err, out, locks);
    case CommandLine::Mode::WriteDemo:
      if (const FileResult written = WriteDemoLoop(line.soundPath); !written.Ok()) {
        std::fprintf(err, "morvelanii: could not write %s: %s\n", line.soundPath.c_str(), written.Reason().c_str());
        return 1;
      }
      return 0;
    case CommandLine::Mode::Editor:
      break;
  }
  return std::nullopt;
}

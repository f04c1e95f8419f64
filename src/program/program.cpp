/*
 * Carries out the command-line modes that finish without a window and turns each outcome into an
 * exit code, while an empty result tells the caller to go on to the editor.
 */
#include "program/program.h"

#include <new>

#include "base/terminal_text.h"
#include "sound/demo_loop.h"

namespace {

std::optional<int> RunMode(const CommandLine& line, std::FILE* out, std::FILE* err, FolderLocks* locks) {
  switch (line.mode) {
    case CommandLine::Mode::Help:
      std::fputs(UsageText().c_str(), out);
      return 0;
    case CommandLine::Mode::Version:
      std::fputs(VersionText().c_str(), out);
      return 0;
    case CommandLine::Mode::Invalid:
      std::fprintf(err, "morvelanii: %s\n\n%s", TerminalText(line.error).c_str(), UsageText().c_str());
      return 2;
    // The error stream goes before the output stream here, the reverse of this function's own
    // order; both are FILE*, so a swap would still compile.
    case CommandLine::Mode::Export:
      return RunExportCommand(line, err, out, locks);
    case CommandLine::Mode::WriteDemo:
      if (const FileResult written = WriteDemoLoop(line.soundPath); !written.Ok()) {
        std::fprintf(err, "morvelanii: could not write %s: %s\n", TerminalText(line.soundPath).c_str(), written.Reason().c_str());
        return 1;
      }
      return 0;
    // Leaves the switch for the empty result, which stays distinct from exit code 0.
    case CommandLine::Mode::Editor:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> RunCommandMode(const CommandLine& line, std::FILE* out, std::FILE* err, FolderLocks* locks) {
  // A failed allocation ends the command with a line of its own, not an abort.
  try {
    return RunMode(line, out, err, locks);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "morvelanii: not enough memory to finish\n");
    return 1;
  }
}

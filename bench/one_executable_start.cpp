// The program as it was built before the desktop became a module: one
// executable with the desktop linked in, so every start maps the window
// system's libraries. Only ./bench.sh builds it, to time a start beside
// today's program.
#include "app/desktop.h"
#include "app/system_start.h"

void PrepareConsole() {}

int StartDesktop(const std::vector<std::string>& soundPaths, const std::string& midiPath) {
  return RunDesktop(soundPaths, midiPath);
}

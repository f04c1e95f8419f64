#include "app/system_start.h"

#include "app/desktop.h"
#include "platform/win32/parent_console.h"

// One executable: the desktop is linked in.
void PrepareConsole() { UseParentConsole(); }

int StartDesktop(const std::vector<std::string>& soundPaths, const std::string& midiPath) {
  return RunDesktop(soundPaths, midiPath);
}

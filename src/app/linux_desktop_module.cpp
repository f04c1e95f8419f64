// The entry of morvelanii-desktop.so, the only symbol it exports.
#include "app/desktop.h"
#include "app/desktop_module.h"

#include <string>
#include <vector>

extern "C" __attribute__((visibility("default"))) int morvelanii_run_desktop(const char* const* soundPaths,
                                                                             int soundCount, const char* midiPath) {
  return RunDesktop(std::vector<std::string>(soundPaths, soundPaths + soundCount), midiPath);
}

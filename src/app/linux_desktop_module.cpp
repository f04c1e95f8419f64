// The entry of morvelanii-desktop.so, the only symbol it exports.
#include "app/desktop.h"
#include "app/desktop_module.h"

extern "C" __attribute__((visibility("default"))) int morvelanii_run_desktop(const char* soundPath,
                                                                             const char* midiPath) {
  return RunDesktop(soundPath, midiPath);
}

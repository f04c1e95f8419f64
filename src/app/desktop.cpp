#include "app/desktop.h"

#include <cstdio>

// Seam: the window lands with the desktop program.
int RunDesktop(const std::string&) {
  std::fputs("morvelanii: the editor window is not built yet\n", stderr);
  return 2;
}

#include <cstdio>

// Seam: the program's entry points land with the export command and the desktop program.
int main() {
  std::fprintf(stderr, "morvelanii: not built yet\n");
  return 2;
}

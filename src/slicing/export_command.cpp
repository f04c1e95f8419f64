#include "slicing/export_command.h"

// Seam: the export command lands with slicing.
int RunExportCommand(const CommandLine&, std::FILE* err) {
  std::fputs("morvelanii: --export is not built yet\n", err);
  return 2;
}

#pragma once
#include <string>
#include <vector>

#include "editor/editor_services.h"

// The slice files of the sound left by an earlier export: regular files
// beside it named exactly as SliceFileName names a slice ("name_NNN.wav" or
// "name_NNN.ogg", three digits or more without an extra leading zero) that
// the export just made did not replace: of its own format (`extension`,
// "wav" or "ogg") from slice N on, where N is `sliceCount`, the slices just
// written; of the other format, every number. Sorted by name; empty when
// the folder cannot be read.
std::vector<std::string> StaleSliceFiles(const std::string& soundPath, int sliceCount, const std::string& extension);

// The end notice of an export followed, when stale files remain, by the
// question whether to delete them (Enter answers no; nothing goes unless it
// is answered yes).
// Tells how many could not be deleted.
void TellExportEnd(const std::string& notice, const std::string& soundPath, int sliceCount, const std::string& extension,
                   EditorServices& services);

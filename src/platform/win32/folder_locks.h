#pragma once
#include <string>

#include "ports/folder_locks.h"

// A named mutex of the session after the folder's identity (its volume's
// serial number and its file index), so every path to the folder meets the
// same lock and no lock file is left beside the sounds. Held by the thread
// that took it.
class SystemFolderLocks : public FolderLocks {
 public:
  std::unique_ptr<Held> Lock(const std::string& folder, bool wait) override;

  // "morvelanii-export-<serial>-<index>", or empty when the folder does not open.
  static std::wstring MutexName(const std::string& folder);
};

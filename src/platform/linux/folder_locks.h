#pragma once
#include "ports/folder_locks.h"

// flock on the folder itself: no lock file is left beside the sounds, and
// every path to the folder (a link, a relative one) meets the same lock.
class SystemFolderLocks : public FolderLocks {
 public:
  std::unique_ptr<Held> Lock(const std::string& folder, bool wait) override;
};

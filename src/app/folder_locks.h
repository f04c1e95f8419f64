#pragma once

// The system's folder locks (SystemFolderLocks); one interface on every system.
#ifdef _WIN32
#include "platform/win32/folder_locks.h"
#else
#include "platform/linux/folder_locks.h"
#endif

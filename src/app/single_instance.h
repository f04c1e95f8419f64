#pragma once

// The system's single-instance claim; one interface on every system
// (Claim, HandOver, TakeHandedOverPaths).
#ifdef _WIN32
#include "platform/win32/single_instance.h"
#else
#include "platform/linux/single_instance.h"
#endif

#include "platform/win32/parent_console.h"

#include <windows.h>

#include <cstdio>

namespace {

// Whether the handle the process was given leads somewhere (a file, a pipe, a console).
bool Connected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole() {
  const bool outConnected = Connected(STD_OUTPUT_HANDLE);
  const bool errConnected = Connected(STD_ERROR_HANDLE);
  if (outConnected && errConnected) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleOutputCP(CP_UTF8);
  if (!outConnected && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!errConnected && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

#pragma once

// The one entry of the desktop module (Linux): a C function, so that the
// program and the module meet on a name and C strings alone. It runs the
// editor as RunDesktop does (over `soundCount` sounds, the stems of one
// chart when several) and gives the process exit code.
inline constexpr char DesktopModuleFile[] = "morvelanii-desktop.so";
inline constexpr char DesktopEntryName[] = "morvelanii_run_desktop";
extern "C" int morvelanii_run_desktop(const char* const* soundPaths, int soundCount, const char* midiPath);
using DesktopEntry = decltype(&morvelanii_run_desktop);

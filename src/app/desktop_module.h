#pragma once

// The one entry of the desktop module (Linux): a C function, so that the
// program and the module meet on a name and C strings alone. It runs the
// editor as RunDesktop does and gives the process exit code.
inline constexpr char DesktopModuleFile[] = "morvelanii-desktop.so";
inline constexpr char DesktopEntryName[] = "morvelanii_run_desktop";
extern "C" int morvelanii_run_desktop(const char* soundPath, const char* midiPath);
using DesktopEntry = decltype(&morvelanii_run_desktop);

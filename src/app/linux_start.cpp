#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/desktop_module.h"
#include "app/system_start.h"
#include "base/terminal_text.h"
#include "program/window_check.h"

namespace {

namespace fs = std::filesystem;

// Where the desktop module may be, found from the program's own file, never
// from the environment or the current folder: beside the program (a build
// folder), then where `cmake --install` puts it (MORVELANII_MODULE_FOLDER is
// that folder as seen from the installed program's).
std::vector<fs::path> ModuleCandidates(const fs::path& programFolder) {
  return {programFolder / DesktopModuleFile,
          (programFolder / MORVELANII_MODULE_FOLDER / DesktopModuleFile).lexically_normal()};
}

struct LoadedEntry {
  DesktopEntry entry = nullptr;
  std::string why;  // when there is no entry
};

LoadedEntry LoadDesktopEntry() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {nullptr, "the program's own file is unknown (/proc/self/exe: " + error.message() + ")"};
  const std::vector<fs::path> candidates = ModuleCandidates(program.parent_path());
  for (const fs::path& module : candidates) {
    if (!fs::exists(module, error)) continue;
    // Everything bound now, so that a missing library shows here and not in the middle of a session.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return {nullptr, dlerror()};
    // Kept loaded to the end of the process: the editor's libraries tidy up at exit.
    if (void* entry = dlsym(handle, DesktopEntryName)) return {reinterpret_cast<DesktopEntry>(entry), {}};
    return {nullptr, dlerror()};
  }
  return {nullptr, "no " + std::string(DesktopModuleFile) + " at " + candidates[0].string() + " or " +
                       candidates[1].string()};
}

}  // namespace

void PrepareConsole() {}

int StartDesktop(const std::vector<std::string>& soundPaths, const std::string& midiPath) {
  const LoadedEntry loaded = LoadDesktopEntry();
  if (!loaded.entry) {
    std::fprintf(stderr,
                 "morvelanii: cannot start the editor: %s; install it with its desktop module and SDL2, "
                 "or use --export\n",
                 TerminalText(loaded.why).c_str());
    return ExitNoWindow;
  }
  std::vector<const char*> sounds;
  for (const std::string& path : soundPaths) sounds.push_back(path.c_str());
  return loaded.entry(sounds.data(), static_cast<int>(sounds.size()), midiPath.c_str());
}

// The commands without a window start without the window system: the
// desktop (SDL2, FreeType, fontconfig and what they bring) is a module that
// only the editor loads, and an editor whose module cannot be loaded says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "robustness_support.h"

using namespace robustness;

namespace fs = std::filesystem;

namespace {

// The shared objects the dynamic loader opened, by the names it reports
// with LD_DEBUG=files ("file=libc.so.6 [0];  needed by ...").
std::set<std::string> LoadedObjects(const std::string& loaderLog) {
  std::set<std::string> names;
  static const std::regex file(R"(file=(\S+) \[)");
  for (auto it = std::sregex_iterator(loaderLog.begin(), loaderLog.end(), file); it != std::sregex_iterator(); ++it)
    names.insert(fs::path((*it)[1].str()).filename().string());
  return names;
}

const std::regex WindowSystem(R"((SDL|X11|Xext|Xcursor|Xi\.|Xrandr|Xss|xcb|wayland|xkbcommon|decor|drm|gbm|GL|EGL|)"
                              R"(freetype|fontconfig|png|pulse|asound|dbus|morvelanii-desktop))",
                              std::regex::icase);

std::vector<std::string> WindowSystemObjects(const std::set<std::string>& loaded) {
  std::vector<std::string> found;
  for (const std::string& name : loaded)
    if (std::regex_search(name, WindowSystem)) found.push_back(name);
  return found;
}

// On stderr, for the program (and timeout(1) before it, which maps none of them).
const std::vector<std::string> LoaderLog = {"-u", "LD_DEBUG_OUTPUT", "LD_DEBUG=files"};

TEST(LeanStart, CommandsWithoutAWindowMapNoWindowSystemLibrary) {
  const fs::path folder = FreshFolder("lean-start");
  const fs::path sound = folder / "loop.wav";
  WriteFileBytes(sound, CanonicalWav(2, 44100, 44100));
  WriteFileBytes(folder / "loop.mvl", LayoutFileBytes(120, 0, 40, -4, {24, 48, 72}));
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"--version"},
      {"--nonsense"},
      {"--export", sound.string()},
      {"--export", sound.string(), "--print-markers"},
      {"--export", sound.string(), "--format", "ogg", "--rate", "44100", "--bms"},
      {"--export", sound.string(), "--onsets"},
      {"--export", (folder / "absent.wav").string()},
      {"--write-demo", (folder / "demo.wav").string()},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.front() + (args.size() > 2 ? " " + args.back() : ""));
    const ProgramRun run = RunProgram(args, 60, LoaderLog);
    EXPECT_FALSE(run.signalled);
    const std::set<std::string> loaded = LoadedObjects(run.errors);
    // The resampler's library is one the program itself needs.
    ASSERT_TRUE(loaded.count("libsoxr.so.0")) << "no loader log:\n" << run.errors.substr(0, 2000);
    EXPECT_EQ(WindowSystemObjects(loaded), std::vector<std::string>{});
  }
}

// The same look at the editor, which must load them: without a display it
// loads the module and SDL2, then says it cannot open a window.
TEST(LeanStart, TheEditorLoadsTheDesktopModule) {
  const ProgramRun run = RunProgram({}, 20, {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "LD_DEBUG_OUTPUT", "LD_DEBUG=files"});
  EXPECT_EQ(run.exitCode, 2);
  const std::set<std::string> loaded = LoadedObjects(run.errors);
  EXPECT_TRUE(loaded.count("morvelanii-desktop.so"));
  EXPECT_TRUE(loaded.count("libSDL2-2.0.so.0"));
  EXPECT_NE(run.errors.find("morvelanii: cannot open a window: "), std::string::npos);
}

// A copy of the program in a folder of its own: no module beside it nor in
// the installed place, then a module that is no shared object. The editor
// names the module and the reason and exits 2 at once; the commands still run.
TEST(LeanStart, AnEditorWhoseModuleCannotBeLoadedSaysWhyAndExits2) {
  const fs::path folder = FreshFolder("lean-start-alone");
  const fs::path program = folder / "morvelanii";
  fs::copy_file(MORVELANII_PROGRAM, program);
  const fs::path module = folder / "morvelanii-desktop.so";
  const std::string head = "morvelanii: cannot start the editor: ";
  const std::string tail = "; install it with its desktop module and SDL2, or use --export\n";

  const ProgramRun missing = RunProgramAt(program, {}, 20);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.errors.rfind(head + "no morvelanii-desktop.so at " + module.string() + " or ", 0), 0u)
      << missing.errors;
  EXPECT_TRUE(missing.errors.ends_with("/morvelanii/morvelanii-desktop.so" + tail)) << missing.errors;

  WriteFileBytes(module, Bytes(64, 0x5A));
  const ProgramRun damaged = RunProgramAt(program, {}, 20);
  EXPECT_EQ(damaged.exitCode, 2);
  EXPECT_EQ(damaged.errors.rfind(head + module.string() + ": ", 0), 0u) << damaged.errors;
  EXPECT_TRUE(damaged.errors.ends_with(tail)) << damaged.errors;

  const ProgramRun version = RunProgramAt(program, {"--version"}, 20);
  EXPECT_EQ(version.exitCode, 0) << version.errors;
}

}  // namespace

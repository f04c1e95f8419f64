#include "app/desktop.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "app/folder_locks.h"
#include "app/hand_over_events.h"
#include "app/single_instance.h"
#include "app/system_shell.h"
#include "base/file_system.h"
#include "program/export_command.h"
#include "program/program.h"
#include "platform/sdl/sdl_window.h"

namespace {

// A second start whose sound did not reach the running editor.
constexpr int ExitNotHandedOver = 1;

// Against the folder the program was started in, so that a path typed in a
// shell means what it says; kept whole otherwise.
std::string AbsoluteSoundPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
  return error ? path : Utf8FromPath(absolute);
}

// Starts SDL's video and events. When no window can be shown, SDL is shut
// down again and the reason given: SDL's own, or a driver that draws nowhere
// that nobody asked for.
std::optional<std::string> StartVideo() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return std::string(SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::optional<std::string> refusal = InvisibleDriverReason(driver ? driver : "", requested ? requested : "");
  if (refusal) SDL_Quit();
  return refusal;
}

void ShowSecondInstanceNotice() {
  const std::unique_ptr<FreetypeGlyphSource> glyphs = OpenScreenFace();
  ShowNoticeWindow("多重起動ですよ！", glyphs.get());
}

// Without a Japanese face every text of the screen is missing; say so once
// with the system's own box, which needs no font of ours.
void NoteMissingFont(SDL_Window* window) {
  const std::string text = std::string("No Japanese font was found, so the window shows no text.\n") + MissingFontAdvice;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "morvelanII", text.c_str(), window) != 0) {
    std::fprintf(stderr, "morvelanii: %s\n", text.c_str());
  }
}

// With sounds, the running editor opens them as one drop; without one the
// user is told that one runs. Sounds that cannot even be opened stay here, each
// with the export's words for it, and none is handed over; sounds the editor
// cannot be reached for are named too.
int RunSecondStart(const std::vector<std::string>& soundPaths) {
  if (soundPaths.empty()) {
    ShowSecondInstanceNotice();
    return 0;
  }
  bool usable = true;
  for (const std::string& soundPath : soundPaths) {
    const std::string unusable = UnopenableSoundLine(soundPath);
    if (unusable.empty()) continue;
    std::fputs(unusable.c_str(), stderr);
    usable = false;
  }
  if (!usable) return ExitNotHandedOver;
  std::vector<std::string> absolute;
  for (const std::string& soundPath : soundPaths) absolute.push_back(AbsoluteSoundPath(soundPath));
  if (SingleInstance::HandOver(WindowClass, absolute)) return 0;
  std::string named;
  for (const std::string& soundPath : soundPaths) named += (named.empty() ? "" : " ") + soundPath;
  std::fprintf(stderr, "morvelanii: cannot hand the sound%s %s over: the running editor does not take %s\n",
               soundPaths.size() > 1 ? "s" : "", named.c_str(), soundPaths.size() > 1 ? "them" : "it");
  ShowSecondInstanceNotice();
  return ExitNotHandedOver;
}

}  // namespace

int RunDesktop(const std::vector<std::string>& soundPaths, const std::string& midiPath) {
  KeepShaderCacheOff();
  SetWindowClassName();
  // A tool, not a game: the screen saver may run while the user thinks.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The name sound mixers show for the preview stream.
  SDL_SetHint(SDL_HINT_APP_NAME, "morvelanII");
  // Before the single-instance check: without a display there is nothing to
  // be a second instance on, and its notice would need a window too.
  if (const std::optional<std::string> refusal = StartVideo()) {
    std::fputs(NoWindowMessage(*refusal).c_str(), stderr);
    return ExitNoWindow;
  }
  QuitOnHangUp();
  SingleInstance instance;
  if (instance.Claim(WindowClass) == SingleInstance::Outcome::AlreadyRunning) {
    const int code = RunSecondStart(soundPaths);
    SDL_Quit();
    return code;
  }
  SDL_Window* window = CreateMainWindow();
  if (!window) {
    std::fputs(NoWindowMessage(SDL_GetError()).c_str(), stderr);
    SDL_Quit();
    return ExitNoWindow;
  }

  // Every command is a key: an input method must not take them for composing text.
  SDL_StopTextInput();
  std::unique_ptr<App> app = BuildApp(window);
  KeepWindowAtLeastOneFrame(window);
  for (std::size_t k = 0; k < soundPaths.size() && k < DroppedPathTable::SlotCount; ++k)
    app->services->droppedPaths.slots[k] = AbsoluteSoundPath(soundPaths[k]);
  app->services->startMidiPath = AbsoluteSoundPath(midiPath);
  app->services->editorServices.recoveryFolder = RecoveryFolder();
  app->services->editorServices.warn = [](const std::string& line) {
    std::fprintf(stderr, "morvelanii: %s\n", line.c_str());
  };
  SystemFolderLocks folderLocks;
  app->services->editorServices.folderLocks = &folderLocks;
  HandOverEvents events(*app->input, instance, window);
  app->services->ports.events = &events;
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  if (!app->glyphs->Available()) NoteMissingFont(window);

  RunEditor(*app->services);

  TearDownApp(std::move(app));
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

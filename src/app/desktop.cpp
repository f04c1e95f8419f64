#include "app/desktop.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "app/system_shell.h"
#include "base/file_system.h"
#include "program/program.h"
#include "platform/sdl/sdl_window.h"

namespace {

// Against the folder the program was started in, so that a path typed in a
// shell means what it says; kept whole otherwise.
std::string AbsoluteSoundPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
  return error ? path : Utf8FromPath(absolute);
}

void ShowSecondInstanceNotice() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fputs("morvelanii: 多重起動ですよ！ (already running on this display)\n", stderr);
    return;
  }
  {
    const std::unique_ptr<FreetypeGlyphSource> glyphs = OpenScreenFace();
    ShowNoticeWindow("多重起動ですよ！", glyphs.get());
  }
  SDL_Quit();
}

// Without a Japanese face every text of the screen is missing; say so once
// with the system's own box, which needs no font of ours.
void NoteMissingFont(SDL_Window* window) {
  const std::string text = std::string("No Japanese font was found, so the window shows no text.\n") + MissingFontAdvice;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "morvelanII", text.c_str(), window) != 0) {
    std::fprintf(stderr, "morvelanii: %s\n", text.c_str());
  }
}

}  // namespace

int RunDesktop(const std::string& soundPath) {
  SetWindowClassName();
  if (AnotherEditorRuns()) {
    ShowSecondInstanceNotice();
    return 0;
  }

  // A tool, not a game: the screen saver may run while the user thinks.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The name sound mixers show for the preview stream.
  SDL_SetHint(SDL_HINT_APP_NAME, "morvelanII");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "morvelanii: no display to open the window on: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = CreateMainWindow();
  if (!window) {
    std::fprintf(stderr, "morvelanii: the window could not be created: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  // Every command is a key: an input method must not take them for composing text.
  SDL_StopTextInput();
  std::unique_ptr<App> app = BuildApp(window);
  app->services->droppedPaths.slots[0] = AbsoluteSoundPath(soundPath);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  if (!app->glyphs->Available()) NoteMissingFont(window);

  RunEditor(*app->services);

  TearDownApp(std::move(app));
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The window as Windows sees it: its registered class, title and client size.
TEST(Win32MainWindow, ClassTitleAndClientSize) {
  SDL_SetMainReady();  // the tests' own main, not SDL's
  SetWindowClassName();
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = CreateMainWindow();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
  HWND handle = info.info.win.window;

  wchar_t text[64] = {};
  ASSERT_GT(GetClassNameW(handle, text, 64), 0);
  EXPECT_EQ(std::wstring(text), L"morvelanii_pro");
  ASSERT_GT(GetWindowTextW(handle, text, 64), 0);
  EXPECT_EQ(std::wstring(text), L"morvelanII");
  RECT client{};
  ASSERT_TRUE(GetClientRect(handle, &client));
  EXPECT_EQ(client.right - client.left, 640);
  EXPECT_EQ(client.bottom - client.top, 480);

  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace

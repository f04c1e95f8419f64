#pragma once
#include <SDL.h>

// The editor's one window: client area 640 × 480 at (160, 120), twice that on
// a desktop at least 2560 pixels wide; resizable (the picture keeps a whole
// scale), never smaller than 640 × 480. Title "morvelanII", class
// "morvelanii_pro", with our icon; created hidden (show it after its renderer
// exists: making one may replace the X window).
SDL_Window* CreateMainWindow();

// The window's smallest size, 640 × 480; set once its renderer exists (making
// one may replace the X window, which forgets it).
void KeepWindowAtLeastOneFrame(SDL_Window* window);

// The X11 class of the window; also what tells a second instance apart.
inline constexpr const char* WindowClass = "morvelanii_pro";

// Must run before SDL's video starts: the X11 class is read then.
void SetWindowClassName();

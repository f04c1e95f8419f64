#pragma once
#include <SDL.h>

// The set-1 scan code (extended keys with 0x80) of an SDL scancode; 0 for keys
// a PC keyboard's set 1 does not have.
int KeyCodeFromScancode(SDL_Scancode scancode);

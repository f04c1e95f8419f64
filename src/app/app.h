#pragma once
#include <SDL.h>

#include <memory>

#include "program/program.h"
#include "platform/freetype/freetype_glyph_source.h"
#include "platform/sdl/sdl_audio_voice.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_presenter.h"

// The platform objects of one editor window and the services over them.
struct App {
  SDL_Window* window = nullptr;                // not owned
  std::unique_ptr<SdlPresenter> graphics;      // the graphics device
  std::unique_ptr<SdlInput> input;             // keyboard and events
  std::unique_ptr<SdlAudioVoice> voice;        // behind the sound output
  std::unique_ptr<FreetypeGlyphSource> glyphs;  // the renderer's font
  std::unique_ptr<SdlDialogs> dialogs;
  SdlClock clock;
  SdlClipboard clipboard;
  std::unique_ptr<PlatformServices> services;
};

// Graphics device, keyboard, sound output, then the renderer with its font.
std::unique_ptr<App> BuildApp(SDL_Window* window);
// Keyboard, graphics device, renderer, then the sound output, which is released too.
void TearDownApp(std::unique_ptr<App> app);

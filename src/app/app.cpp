/*
 * Builds the platform objects of one window in dependency order and takes them apart again. App
 * owns them, while the services see them through the raw pointers in PlatformPorts, so each port
 * must outlive the services.
 */
#include "app/app.h"

#include "app/system_shell.h"
#include "ports/framebuffer.h"

std::unique_ptr<App> BuildApp(SDL_Window* window) {
  auto app = std::make_unique<App>();
  app->window = window;
  app->graphics = std::make_unique<SdlPresenter>(window, SDL_Rect{0, 0, Framebuffer::Width, Framebuffer::Height});
  app->input = std::make_unique<SdlInput>(window);
  app->voice = std::make_unique<SdlAudioVoice>();
  app->glyphs = OpenScreenFace();
  app->dialogs = std::make_unique<SdlDialogs>(*app->input, *app->graphics, app->glyphs.get());

  PlatformPorts ports;
  ports.keys = app->input.get();
  ports.clock = &app->clock;
  ports.voice = app->voice.get();
  ports.clipboard = &app->clipboard;
  ports.dialogs = app->dialogs.get();
  ports.presenter = app->graphics.get();
  ports.events = app->input.get();
  ports.glyphs = app->glyphs.get();
  app->services = std::make_unique<PlatformServices>(ports);
  // Input gets the address of a table inside the services, so this can only come once they exist.
  app->input->SetDropTable(&app->services->droppedPaths);
  return app;
}

void TearDownApp(std::unique_ptr<App> app) {
  if (!app) return;
  // The services only point at the ports; they go first so nothing dangles.
  app->services.reset();
  // The dialogs were built over input, graphics and glyphs, so they go before all three.
  app->dialogs.reset();
  app->input.reset();
  app->graphics.reset();
  app->glyphs.reset();
  app->voice.reset();
}

/*
 * Lets the window's own event pump run first, then puts a handed-over path in drop slot 0,
 * replacing whatever the window left there.
 */
#include "app/hand_over_events.h"

#include <optional>
#include <string>
#include <utility>

bool HandOverEvents::PumpMessages(DroppedPathTable& drops) {
  const bool quit = window_.PumpMessages(drops);
  std::optional<std::string> path = instance_.TakeHandedOverPath();
  if (!path) return quit;
  drops.slots[0] = std::move(*path);
  SDL_RestoreWindow(sdlWindow_);
  SDL_RaiseWindow(sdlWindow_);
  return quit;
}

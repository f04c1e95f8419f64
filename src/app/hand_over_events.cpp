#include "app/hand_over_events.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

bool HandOverEvents::PumpMessages(DroppedPathTable& drops) {
  const bool quit = window_.PumpMessages(drops);
  std::vector<std::string> paths = instance_.TakeHandedOverPaths();
  if (paths.empty()) return quit;
  // One hand-over is one drop of its files, whatever the window dropped before it.
  drops.Clear();
  for (std::size_t k = 0; k < paths.size() && k < DroppedPathTable::SlotCount; ++k)
    drops.slots[k] = std::move(paths[k]);
  SDL_RestoreWindow(sdlWindow_);
  SDL_RaiseWindow(sdlWindow_);
  return quit;
}

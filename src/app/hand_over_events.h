#pragma once
#include <SDL.h>

#include "app/single_instance.h"
#include "ports/event_pump.h"

// The window's events, and after them the sounds handed over by a second
// start: opened as if dropped on the window at once, which comes to the front.
class HandOverEvents : public EventPump {
 public:
  HandOverEvents(EventPump& window, SingleInstance& instance, SDL_Window* sdlWindow)
      : window_(window), instance_(instance), sdlWindow_(sdlWindow) {}

  bool PumpMessages(DroppedPathTable& drops) override;

 private:
  EventPump& window_;
  SingleInstance& instance_;
  SDL_Window* sdlWindow_;
};

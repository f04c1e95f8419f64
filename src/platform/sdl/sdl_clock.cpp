/*
 * Reads and sleeps on SDL's millisecond timer; readings wrap after about 49.7 days.
 */
#include "platform/sdl/sdl_clock.h"

#include <SDL.h>

std::uint32_t SdlClock::NowMs() { return static_cast<std::uint32_t>(SDL_GetTicks64()); }

void SdlClock::SleepMs(std::uint32_t ms) { SDL_Delay(ms); }

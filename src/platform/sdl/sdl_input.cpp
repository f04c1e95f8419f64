/*
 * Turns SDL's event queue and keyboard state into key readings, quit requests and dropped paths.
 * Both pumps offer an event to HandleWindowEvent first and stop once quit is requested.
 * PumpMessages notes key presses and releases in the latch, which ReadKeys then combines with the
 * keys held at that moment.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/sdl/sdl_keymap.h"

KeyLatch::KeyTable SdlInput::HeldNow() const {
  KeyLatch::KeyTable held{};
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode) {
    if (!state[scancode]) continue;
    // Code 0 means no set-1 key, so such a scancode is left out.
    if (const int code = KeyCodeFromScancode(static_cast<SDL_Scancode>(scancode))) held[code] = true;
  }
  return held;
}

bool SdlInput::ReadKeys(std::array<bool, key::Count>& down) {
  if (SDL_GetKeyboardFocus() != window_) {
    // A key held when the focus left must not keep firing in the background.
    latch_.Clear();
    down.fill(false);
    return true;
  }
  latch_.Read(HeldNow(), down);
  return true;
}

bool SdlInput::HandleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quitRequested_ = true;
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
      return true;
    case SDL_DROPBEGIN:
      dropReceiver_.Begin();
      return true;
    case SDL_DROPFILE:
      if (drops_) dropReceiver_.File(*drops_, event.drop.file ? event.drop.file : "");
      // SDL gives the string to the receiver of the event: it is freed even when no table has been
      // set.
      SDL_free(event.drop.file);
      return true;
    case SDL_DROPTEXT:
      SDL_free(event.drop.file);
      return true;
    case SDL_DROPCOMPLETE:
      dropReceiver_.Complete();
      return true;
    default:
      return false;
  }
}

bool SdlInput::PumpMessages(DroppedPathTable& drops) {
  // The pointer outlives this call, since PumpModal drops into the same table later.
  drops_ = &drops;
  SDL_Event event;
  while (!quitRequested_ && SDL_PollEvent(&event)) {
    if (HandleWindowEvent(event)) continue;
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      latch_.NoteDown(KeyCodeFromScancode(event.key.keysym.scancode));
    } else if (event.type == SDL_KEYUP) {
      latch_.NoteUp(KeyCodeFromScancode(event.key.keysym.scancode));
    }
  }
  return quitRequested_;
}

void SdlInput::PumpModal(const std::function<void(const SDL_Event&)>& onInput) {
  SDL_Event event;
  while (!quitRequested_ && SDL_PollEvent(&event)) {
    if (HandleWindowEvent(event)) continue;
    // Releases reach the latch here but presses do not, so keys typed into a box are not latched
    // for the editor; EndModal masks those still down.
    if (event.type == SDL_KEYUP) latch_.NoteUp(KeyCodeFromScancode(event.key.keysym.scancode));
    onInput(event);
  }
}

void SdlInput::EndModal() { latch_.MaskHeld(HeldNow()); }

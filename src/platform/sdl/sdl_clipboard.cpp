#include "platform/sdl/sdl_clipboard.h"

#include <SDL.h>

void SdlClipboard::SetText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::optional<std::string> SdlClipboard::GetText() {
  // SDL answers "" both for an empty clipboard and for one without text.
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string copy(text);
  SDL_free(text);
  if (copy.empty()) return std::nullopt;
  return copy;
}

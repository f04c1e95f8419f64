/*
 * Checks the mapping from SDL scancodes to the editor's key codes: listed keys give the expected
 * code, no code belongs to two keys, and what has no code gives 0. The mapping is called directly,
 * without starting SDL.
 */
#include "platform/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <set>

#include "ports/key_codes.h"

TEST(SdlKeymap, EveryKeyTheEditorReadsHasItsSetOneCode) {
  const struct {
    SDL_Scancode scancode;
    int code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, key::Escape}, {SDL_SCANCODE_1, key::Digit1},   {SDL_SCANCODE_8, key::Digit8},
      {SDL_SCANCODE_0, key::Digit0},      {SDL_SCANCODE_Q, key::Q},        {SDL_SCANCODE_Y, key::Y},
      {SDL_SCANCODE_P, key::P},           {SDL_SCANCODE_RETURN, key::Enter}, {SDL_SCANCODE_LCTRL, key::LeftCtrl},
      {SDL_SCANCODE_RCTRL, key::RightCtrl}, {SDL_SCANCODE_KP_ENTER, key::NumpadEnter},
      {SDL_SCANCODE_A, key::A},           {SDL_SCANCODE_S, key::S},        {SDL_SCANCODE_Z, key::Z},
      {SDL_SCANCODE_B, key::B},           {SDL_SCANCODE_N, key::N},        {SDL_SCANCODE_M, key::M},
      {SDL_SCANCODE_SPACE, key::Space},   {SDL_SCANCODE_UP, key::Up},      {SDL_SCANCODE_LEFT, key::Left},
      {SDL_SCANCODE_RIGHT, key::Right},   {SDL_SCANCODE_DOWN, key::Down},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
}

TEST(SdlKeymap, NoTwoKeysShareACodeAndUnknownKeysHaveNone) {
  std::set<int> seen;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const int code = KeyCodeFromScancode(static_cast<SDL_Scancode>(scancode));
    // Many keys share 0, which stands for no code, so it stays out of the search for duplicates.
    if (code == 0) continue;
    EXPECT_TRUE(seen.insert(code).second) << "code 0x" << std::hex << code << " twice";
  }
  EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_AUDIOPLAY), 0);
  // -1 and SDL_NUM_SCANCODES lie just outside the valid range at either end, so the mapping has to
  // check both bounds before any table lookup.
  EXPECT_EQ(KeyCodeFromScancode(static_cast<SDL_Scancode>(-1)), 0);
  EXPECT_EQ(KeyCodeFromScancode(SDL_NUM_SCANCODES), 0);
}

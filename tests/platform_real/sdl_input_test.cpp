/*
 * Feeds hand-made SDL events to the input and dialog code and checks what comes out: dropped paths
 * in table slots, a lasting quit request, key states and dialog answers. Drops, quit and key
 * presses go through SDL's own queue, which PumpMessages reads; dialog events are passed straight
 * to FeedDialogEvent.
 */
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include "platform/sdl/sdl_dialogs.h"

namespace {

// SDL's event queue without a display: the dummy video driver.
class SdlEvents : public testing::Test {
 protected:
  void SetUp() override {
    // SDL_Init picks the video driver, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("morvelanII", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when there may be no window yet.
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  static void Push(Uint32 type, const char* file = nullptr) {
    SDL_Event event{};
    event.type = type;
    // Whoever takes a drop event frees its file name with SDL_free, so the event needs a copy from
    // SDL's allocator, not the literal.
    if (type == SDL_DROPFILE) event.drop.file = SDL_strdup(file);
    SDL_PushEvent(&event);
  }
  static void PushKey(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&event);
  }

  SDL_Window* window_ = nullptr;
};

}  // namespace

TEST_F(SdlEvents, DropsFillTheTableInDropOrderFromSlotZero) {
  SdlInput input(window_);
  DroppedPathTable table;
  Push(SDL_DROPBEGIN);
  Push(SDL_DROPFILE, "/sounds/first loop.wav");
  Push(SDL_DROPFILE, "/sounds/二番.ogg");
  Push(SDL_DROPCOMPLETE);
  EXPECT_FALSE(input.PumpMessages(table));
  EXPECT_EQ(table.slots[0], "/sounds/first loop.wav");
  EXPECT_EQ(table.slots[1], "/sounds/二番.ogg");

  // Only slot 0 is emptied by hand. The next drop must begin at slot 0 again, not carry on at slot
  // 2.
  table.slots[0].clear();
  Push(SDL_DROPBEGIN);
  Push(SDL_DROPFILE, "/sounds/third.wav");
  Push(SDL_DROPCOMPLETE);
  input.PumpMessages(table);
  EXPECT_EQ(table.slots[0], "/sounds/third.wav");
}

TEST_F(SdlEvents, QuitIsReportedAndStaysReported) {
  SdlInput input(window_);
  DroppedPathTable table;
  EXPECT_FALSE(input.PumpMessages(table));
  Push(SDL_QUIT);
  EXPECT_TRUE(input.PumpMessages(table));
  // No second quit event was pushed, so the input itself must remember the first.
  EXPECT_TRUE(input.PumpMessages(table));
  EXPECT_TRUE(input.QuitRequested());
}

TEST_F(SdlEvents, WithoutTheFocusEveryKeyReadsUpEvenAfterItsPress) {
  // The rest of the test rests on this: the hidden window does not hold the keyboard focus.
  ASSERT_NE(SDL_GetKeyboardFocus(), window_);
  SdlInput input(window_);
  DroppedPathTable table;
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_Z);
  input.PumpMessages(table);
  std::array<bool, key::Count> down{};
  down[key::Z] = true;  // what a refusing source would keep
  // The read must succeed and overwrite the array; leaving it untouched would keep Z down.
  EXPECT_TRUE(input.ReadKeys(down));
  EXPECT_FALSE(down[key::Z]);
}

TEST_F(SdlEvents, ABoxTakesKeysAndClicksButKeyRepeatsAnswerNothing) {
  DialogBox box(DialogKind::Question, "q", "せんたく", nullptr);
  const auto key = [](SDL_Scancode scancode, bool repeat) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    return event;
  };
  // A key still held when a box opens sends repeats, which must not answer it. The same keys count
  // once they arrive as fresh presses.
  EXPECT_EQ(FeedDialogEvent(box, key(SDL_SCANCODE_Y, true)), DialogAnswer::None);
  EXPECT_EQ(FeedDialogEvent(box, key(SDL_SCANCODE_RETURN, true)), DialogAnswer::None);
  EXPECT_EQ(FeedDialogEvent(box, key(SDL_SCANCODE_Y, false)), DialogAnswer::Yes);
  EXPECT_EQ(FeedDialogEvent(box, key(SDL_SCANCODE_ESCAPE, false)), DialogAnswer::No);

  const DialogRect no = box.Buttons()[1].rect;
  const auto click = [](Uint32 type, int x, int y, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
  };
  const int x = no.x + no.width / 2, y = no.y + no.height / 2;
  // Press and release both fall on the centre of the No button, so only the mouse button differs
  // between the two pairs. The answer is expected on the release.
  FeedDialogEvent(box, click(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_RIGHT));
  EXPECT_EQ(FeedDialogEvent(box, click(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_RIGHT)), DialogAnswer::None);
  FeedDialogEvent(box, click(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LEFT));
  EXPECT_EQ(FeedDialogEvent(box, click(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_LEFT)), DialogAnswer::No);
}

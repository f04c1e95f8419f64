// The presenter on SDL's dummy video driver (no GL: the window-surface path).
#include "platform/sdl/sdl_presenter.h"

#include <gtest/gtest.h>

#include "platform/sdl/sdl_dialogs.h"
#include "screen/dialog_box.h"

namespace {

// Gives each test a hidden 1280 × 960 window, twice the 640 × 480 picture both ways, so the scale
// is 2 unless the test resizes the window.
class Presenter : public testing::Test {
 protected:
  void SetUp() override {
    // SDL_Init picks the video driver, so the hint has to be in place before it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("morvelanII", 0, 0, 1280, 960, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when there may be no window yet.
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  std::uint32_t SurfacePixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // The pitch counts bytes, so a quarter of it is the row length in 32-bit pixels. The mask
    // drops the top byte, leaving only red, green and blue to compare.
    return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFFu;
  }
  SDL_Window* window_ = nullptr;
};

TEST_F(Presenter, ShowsOnlyWhatChangedAtTheWindowsScale) {
  SdlPresenter presenter(window_, SDL_Rect{0, 0, 640, 480});
  EXPECT_EQ(presenter.PresentPath(), SdlPresenter::Path::WindowSurface) << "no GL on the dummy driver";
  Framebuffer frame;
  frame.At(10, 20) = 0xFFFF8000u;
  presenter.Present(frame);
  EXPECT_EQ(presenter.Scale(), 2);
  EXPECT_EQ(presenter.Shown(), 1);
  // At scale 2 the frame's pixel (10, 20) covers window columns 20 and 21 and rows 40 and 41, so
  // column 22 is the first one outside it.
  EXPECT_EQ(SurfacePixel(20, 40), 0xFF8000u);
  EXPECT_EQ(SurfacePixel(21, 41), 0xFF8000u) << "a 2 × 2 square";
  EXPECT_EQ(SurfacePixel(22, 40), 0u);

  Framebuffer same;
  same.At(10, 20) = 0xFFFF8000u;
  presenter.Present(same);
  EXPECT_EQ(presenter.Shown(), 1);
  EXPECT_EQ(presenter.LeftOut(), 1) << "the same picture is not shown again";

  // Starting from the last frame leaves one pixel different. Its square ends at 639 × 2 + 1 = 1279
  // and 479 × 2 + 1 = 959, the window's last pixel.
  Framebuffer changed = presenter.LastFrame();
  changed.At(639, 479) = 0xFF00FF00u;
  presenter.Present(changed);
  EXPECT_EQ(presenter.Shown(), 2);
  EXPECT_EQ(SurfacePixel(1279, 959), 0x00FF00u);
  EXPECT_EQ(SurfacePixel(20, 40), 0xFF8000u);
  EXPECT_EQ(presenter.LastFrame().At(639, 479), 0xFF00FF00u);
}

TEST_F(Presenter, NamedFramesGoingBackAndForthShowEachPicture) {
  SdlPresenter presenter(window_, SDL_Rect{0, 0, 640, 480});
  Framebuffer a, b;
  a.At(100, 100) = 0xFFFFFFFFu, a.name = 1;
  b.At(300, 200) = 0xFFFFFFFFu, b.name = 2;
  for (int i = 0; i < 4; ++i) {
    presenter.Present(i % 2 == 0 ? a : b);
    // (200, 200) belongs to the dot of `a` and (600, 400) to the dot of `b`, so each present has
    // to light one dot and also clear the other.
    EXPECT_EQ(SurfacePixel(200, 200), i % 2 == 0 ? 0xFFFFFFu : 0u) << i;
    EXPECT_EQ(SurfacePixel(600, 400), i % 2 == 0 ? 0u : 0xFFFFFFu) << i;
  }
  // New pixels under a new name are compared again, not taken for the old change.
  a.At(10, 10) = 0xFFFFFFFFu, a.name = 3;
  presenter.Present(a);
  EXPECT_EQ(SurfacePixel(20, 20), 0xFFFFFFu);
  EXPECT_EQ(SurfacePixel(200, 200), 0xFFFFFFu);
  EXPECT_EQ(SurfacePixel(600, 400), 0u);
  // Four alternating presents and the renamed frame: none was left out as a repeat.
  EXPECT_EQ(presenter.Shown(), 5);
}

// Without a window manager the window may shrink below the picture: it shows
// the top-left part, and changes beyond its edges go nowhere.
TEST_F(Presenter, AWindowSmallerThanThePictureShowsItsTopLeftPart) {
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{320, 200}, Size{640, 150}, Size{100, 60}, Size{639, 479}}) {
    SDL_SetWindowSize(window_, size.w, size.h);
    SdlPresenter presenter(window_, SDL_Rect{0, 0, 640, 480});
    Framebuffer frame;
    presenter.Present(frame);
    // The picture does not fit these windows in full, yet the scale stays at 1 and does not fall
    // to 0.
    ASSERT_EQ(presenter.Scale(), 1) << size.w << " x " << size.h;
    for (const SDL_Point changed : {SDL_Point{639, 479}, SDL_Point{size.w, 0}, SDL_Point{0, size.h}, SDL_Point{5, 5}}) {
      frame.At(changed.x, changed.y) = 0xFF00FF00u;
      presenter.Present(frame);
    }
    // The blank frame and four changed ones. The change at (639, 479) lies outside each of these
    // windows and still counts as shown.
    EXPECT_EQ(presenter.Shown(), 5) << size.w << " x " << size.h;
    EXPECT_EQ(SurfacePixel(5, 5), 0x00FF00u) << size.w << " x " << size.h;
    EXPECT_EQ(SurfacePixel(size.w - 1, size.h - 1), 0u) << size.w << " x " << size.h;
  }
}

TEST_F(Presenter, MousePositionsMapThroughTheScaleAndTheBars) {
  SDL_SetWindowSize(window_, 1920, 1080);  // scale 2, bars of 320 left and right, 60 above and below
  SdlPresenter presenter(window_, SDL_Rect{0, 0, 640, 480});
  Framebuffer frame;
  presenter.Present(frame);
  ASSERT_EQ(presenter.Scale(), 2);
  const SDL_Point corner = presenter.FramePoint(320, 60);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, 0);
  // Odd remainders round down: (961 - 320) / 2 gives 320 and (601 - 60) / 2 gives 270.
  const SDL_Point middle = presenter.FramePoint(961, 601);
  EXPECT_EQ(middle.x, 320);
  EXPECT_EQ(middle.y, 270);

  // A box's button answers a click at its place on the scaled screen.
  DialogBox box(DialogKind::Question, "クリアしますか？", "せんたく", nullptr);
  box.CentreIn(Framebuffer::Width, Framebuffer::Height);
  const DialogButton& button = box.Buttons().back();
  const DialogRect no = button.rect;
  SDL_Event event{};
  event.button.button = SDL_BUTTON_LEFT;
  // The reverse of FramePoint: the bar's width plus twice the button's centre in frame pixels.
  event.button.x = 320 + 2 * (no.x + no.width / 2);
  event.button.y = 60 + 2 * (no.y + no.height / 2);
  event.type = SDL_MOUSEBUTTONDOWN;
  // The press alone answers nothing; the answer comes with the release over the same button.
  EXPECT_EQ(FeedDialogEvent(box, event, &presenter), DialogAnswer::None);
  event.type = SDL_MOUSEBUTTONUP;
  EXPECT_EQ(FeedDialogEvent(box, event, &presenter), button.answer);
  EXPECT_NE(button.answer, DialogAnswer::None);
}

}  // namespace

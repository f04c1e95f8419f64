/*
 * Runs modal message boxes on SDL: each loop redraws the box when its pressed button changes,
 * presents it and feeds events to it until one brings an answer. Boxes inside the editor window
 * share its presenter and input, so quit and drops stay with the input object, while the
 * standalone notice has its own window, presenter and polling. PresentOverlay waits for the next
 * refresh even when nothing changed, which paces both loops without a sleep of their own.
 */
#include "platform/sdl/sdl_dialogs.h"

#include "platform/sdl/sdl_keymap.h"
#include "ports/key_codes.h"

DialogAnswer FeedDialogEvent(DialogBox& box, const SDL_Event& event, const SdlPresenter* presenter) {
  // Mouse positions are the window's: through the presenter's scale and bars to the frame's.
  const auto frame = [&](int x, int y) { return presenter ? presenter->FramePoint(x, y) : SDL_Point{x, y}; };
  switch (event.type) {
    case SDL_KEYDOWN:
      // A key already held when the box opened only repeats; it answers nothing.
      if (event.key.repeat) return DialogAnswer::None;
      return box.OnKeyDown(KeyCodeFromScancode(event.key.keysym.scancode));
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        const SDL_Point at = frame(event.button.x, event.button.y);
        box.OnMouseDown(at.x, at.y);
      }
      return DialogAnswer::None;
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return DialogAnswer::None;
      const SDL_Point at = frame(event.button.x, event.button.y);
      return box.OnMouseUp(at.x, at.y);
    }
    default:
      return DialogAnswer::None;
  }
}

namespace {

// The box is drawn anew only when its picture changes (a button pressed or
// let go), not on every refresh while it waits.
struct BoxPicture {
  int drawnPressed = -2;  // never drawn
  void Update(const DialogBox& box, const Framebuffer& under, Framebuffer& shown) {
    if (box.PressedButton() == drawnPressed) return;
    box.Draw(under, shown);
    drawnPressed = box.PressedButton();
  }
};

}  // namespace

DialogAnswer SdlDialogs::Run(DialogKind kind, const std::string& text, const std::string& title) {
  DialogBox box(kind, text, title, glyphs_);
  box.CentreIn(Framebuffer::Width, Framebuffer::Height);
  const Framebuffer under = presenter_.LastFrame();
  Framebuffer shown;
  DialogAnswer answer = DialogAnswer::None;
  BoxPicture picture;
  // Cleared for each box, so that one ended by a quit does not keep the Escape of the box before
  // it.
  answeredWithEscape_ = false;
  // A quit leaves the answer at None, which both questions turn into false.
  while (answer == DialogAnswer::None && !input_.QuitRequested()) {
    picture.Update(box, under, shown);
    presenter_.PresentOverlay(shown);
    input_.PumpModal([&](const SDL_Event& event) {
      // One pump can bring several events. Without this, one arriving after the answer could set
      // it back to None and clear the Escape mark.
      if (answer != DialogAnswer::None) return;
      answer = FeedDialogEvent(box, event, &presenter_);
      answeredWithEscape_ = answer != DialogAnswer::None && event.type == SDL_KEYDOWN &&
                            KeyCodeFromScancode(event.key.keysym.scancode) == key::Escape;
    });
  }
  input_.EndModal();
  // The editor's frame comes back with the next present.
  presenter_.PresentOverlay(under);
  return answer;
}

bool SdlDialogs::AskYesNo(const std::string& text, const std::string& title) {
  return Run(DialogKind::Question, text, title) == DialogAnswer::Yes;
}

bool SdlDialogs::AskYesNoDefaultNo(const std::string& text, const std::string& title) {
  return Run(DialogKind::QuestionDefaultNo, text, title) == DialogAnswer::Yes;
}

void SdlDialogs::Notify(const std::string& text, const std::string& title) { Run(DialogKind::Notice, text, title); }

void ShowNoticeWindow(const std::string& text, GlyphSource* glyphs) {
  DialogBox box(DialogKind::Notice, text, "", glyphs);
  const DialogRect area = box.Box();
  // Shown only once its renderer exists: making one may replace the window.
  SDL_Window* window = SDL_CreateWindow(DefaultDialogTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, area.width,
                                        area.height, SDL_WINDOW_HIDDEN);
  if (!window) return;
  {
    // The source is the box's place in the frame, so only that part is shown, and FramePoint adds
    // its corner back to mouse positions: at scale 1 without bars, a box at x 200 takes window x
    // 10 as frame x 210.
    SdlPresenter presenter(window, SDL_Rect{area.x, area.y, area.width, area.height});
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    const Framebuffer under;
    Framebuffer shown;
    DialogAnswer answer = DialogAnswer::None;
    bool closed = false;
    BoxPicture picture;
    while (answer == DialogAnswer::None && !closed) {
      picture.Update(box, under, shown);
      presenter.PresentOverlay(shown);
      SDL_Event event;
      // The queue is emptied even after the answer, but later events no longer reach the box.
      while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
          closed = true;
        } else if (answer == DialogAnswer::None) {
          answer = FeedDialogEvent(box, event, &presenter);
        }
      }
    }
  }
  // The presenter's scope has ended by now: its renderer and event watch use this window and must
  // go first.
  SDL_DestroyWindow(window);
}

#pragma once
#include <string>

#include "ports/dialogs.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_presenter.h"
#include "screen/dialog_box.h"
#include "ports/glyph_source.h"

// Boxes drawn inside the window over the last frame. While one is open the
// window keeps redrawing, pumping events (and so serving the clipboard) and
// answering the close button, which answers no and ends the program after.
class SdlDialogs : public Dialogs {
 public:
  SdlDialogs(SdlInput& input, SdlPresenter& presenter, GlyphSource* glyphs)
      : input_(input), presenter_(presenter), glyphs_(glyphs) {}

  bool AskYesNo(const std::string& text, const std::string& title) override;
  bool AskYesNoDefaultNo(const std::string& text, const std::string& title) override;
  void Notify(const std::string& text, const std::string& title) override;
  bool AnsweredWithEscape() const override { return answeredWithEscape_; }

 private:
  DialogAnswer Run(DialogKind kind, const std::string& text, const std::string& title);

  SdlInput& input_;
  SdlPresenter& presenter_;
  GlyphSource* glyphs_;
  bool answeredWithEscape_ = false;
};

// Feeds an SDL event to a box; returns its answer (None while open). Mouse
// positions go through the presenter's placement (none: window = frame).
DialogAnswer FeedDialogEvent(DialogBox& box, const SDL_Event& event, const SdlPresenter* presenter = nullptr);

// A notice in a small window of its own (no editor window exists); returns
// when it is acknowledged or closed.
void ShowNoticeWindow(const std::string& text, GlyphSource* glyphs);

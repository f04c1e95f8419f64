#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "editor/slice_editor.h"
#include "ports/framebuffer.h"
#include "ports/presenter.h"

// The editor at rest draws the same two pictures over and over (the cursor
// blinks every frame). The memo keeps the last picture of each blink phase
// with the editor it shows; a frame whose editor is the same as the one kept
// for its phase presents the kept picture instead of drawing it again.
class FrameMemo {
 public:
  // What a picture depends on: the editor, the blink phase, and whether the
  // peak summary (made on its own thread) was ready.
  struct Key {
    int phase = 0;
    bool peaksReady = false;
  };
  static Key KeyOf(const SliceEditor& editor, std::int32_t frameCounter);

  // Presents the picture kept for this editor and key, if there is one; false
  // when the frame must be drawn.
  bool PresentKept(const SliceEditor& editor, Key key, Presenter& presenter);
  // Keeps a drawn picture of the editor for its key.
  void Keep(const SliceEditor& editor, Key key, const Framebuffer& picture);

 private:
  struct Kept {
    std::optional<SliceEditor> editor;
    bool peaksReady = false;
    Framebuffer picture;
  };
  std::array<Kept, 2> kept_;
  std::uint64_t lastName_ = 0;
};

#include "program/frame_memo.h"

FrameMemo::Key FrameMemo::KeyOf(const SliceEditor& editor, std::int32_t frameCounter) {
  const bool ready = editor.peaks && editor.peaks->Ready() != nullptr;
  // A negative odd counter gives -1 for the remainder, so the test against 0 keeps the phase a
  // valid index.
  return {frameCounter % 2 == 0 ? 0 : 1, ready};
}

bool FrameMemo::PresentKept(const SliceEditor& editor, Key key, Presenter& presenter) {
  // A kept editor of another sound would keep that sound alive.
  for (Kept& other : kept_)
    if (other.editor && other.editor->sound != editor.sound) other.editor.reset();
  Kept& kept = kept_[static_cast<std::size_t>(key.phase)];
  if (!kept.editor || kept.peaksReady != key.peaksReady || !(*kept.editor == editor)) return false;
  const std::uint32_t* pixels = kept.picture.pixels.data();
  presenter.Present(kept.picture);
  // A presenter may take the pixels it is given: then nothing is kept.
  if (kept.picture.pixels.data() != pixels || kept.picture.pixels.size() != Framebuffer::Width * Framebuffer::Height)
    kept.editor.reset();
  return true;
}

void FrameMemo::Keep(const SliceEditor& editor, Key key, const Framebuffer& picture) {
  Kept& kept = kept_[static_cast<std::size_t>(key.phase)];
  kept.editor = editor;
  kept.peaksReady = key.peaksReady;
  kept.picture.pixels = picture.pixels;
  kept.picture.name = ++lastName_;
}

#include "editor/run_editor.h"

// Seam: the frame loop lands with the editing spine.
void RunEditor(PlatformServices& platform) {
  SliceEditor editor;
  editor.platform = &platform;
  FrameLoop(editor);
}

void FrameLoop(SliceEditor& editor) {
  while (RunFrame(editor)) {
  }
}

bool RunFrame(SliceEditor&) { return false; }

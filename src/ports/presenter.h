#pragma once
#include "ports/framebuffer.h"

// Shows a finished frame and waits for the display's next refresh. The
// presenter may take the frame's pixels (leaving others in their place): the
// renderer draws every frame anew after presenting it.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(Framebuffer& frame) = 0;
};

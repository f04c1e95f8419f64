#pragma once
#include "screen/framebuffer.h"

// Shows a finished frame and waits for the display's next refresh.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Framebuffer& frame) = 0;
};

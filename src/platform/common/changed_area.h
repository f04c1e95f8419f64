#pragma once
#include "ports/framebuffer.h"

// The smallest rectangle holding every pixel where two frames differ, within
// the area x, y, w, h of both; empty (w = 0) where they are the same.
struct ChangedArea {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

ChangedArea ChangedAreaOf(const Framebuffer& shown, const Framebuffer& next, int x, int y, int w, int h);

// Copies the area from `from` into `to`.
void CopyArea(const Framebuffer& from, Framebuffer& to, const ChangedArea& area);

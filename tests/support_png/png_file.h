#pragma once
#include <optional>
#include <string>

#include "ports/framebuffer.h"

// The screen as an 8-bit RGB PNG file; false when it could not be written.
bool WritePng(const Framebuffer& frame, const std::string& fileName);
// A 640 × 480 PNG back into a framebuffer (opaque); nothing for any other size
// or a file that does not read as PNG.
std::optional<Framebuffer> ReadPng(const std::string& fileName);

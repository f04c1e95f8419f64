#pragma once
#include "editor/slice_editor.h"
#include "program/platform_services.h"

// Creates the editor on the platform, runs frames until Esc or the quit
// request, keeps a recovery copy of a layout left unsaved, and frees the sound.
void RunEditor(PlatformServices& platform);

// Runs frames until one ends the loop.
void FrameLoop(SliceEditor& editor, PlatformServices& platform);

// One frame; false when it ended the loop.
bool RunFrame(SliceEditor& editor, PlatformServices& platform);

// What a frame does to the editor with no key down, no window and no sound
// device, without drawing: the BPM normalised, the length derived, the
// cursor clamped, marker 0 set and the proposals settled. The headless
// commands build the editor M would export from with it.
void SettleWithoutWindow(SliceEditor& editor);

// Hands the finished frame to the presenter, sleeps 1 ms and begins the next.
void PresentFrame(PlatformServices& platform);

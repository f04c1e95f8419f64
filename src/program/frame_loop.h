#pragma once
#include "editor/slice_editor.h"
#include "program/platform_services.h"

// Creates the editor on the platform, runs frames until Esc or the quit
// request (after the first, says so when the recovery folder cannot be
// written), keeps a recovery copy of a layout left unsaved, and frees the sound.
void RunEditor(PlatformServices& platform);

// What follows the last frame: the recovery copy of a layout left unsaved
// (a copy that cannot be written is said on the terminal, there being no
// window left to say it in).
void EndEditor(const SliceEditor& editor, PlatformServices& platform);

// Runs frames until one ends the loop.
void FrameLoop(SliceEditor& editor, PlatformServices& platform);

// One frame; false when it ended the loop.
bool RunFrame(SliceEditor& editor, PlatformServices& platform);

// What a frame does to the editor with no key down, no window and no sound
// device, without drawing: the BPM normalised, the length derived, the
// cursor clamped, marker 0 set and the proposals settled. (The headless
// export settles a document alone, SettleDocument, the same way: a test
// holds the two together.)
void SettleWithoutWindow(SliceEditor& editor);

// Hands the finished frame to the presenter, sleeps 1 ms and begins the next.
void PresentFrame(PlatformServices& platform);

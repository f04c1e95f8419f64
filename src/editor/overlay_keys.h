#pragma once
#include "editor/keyboard_input.h"
#include "editor/slice_editor.h"

// F1 opens the page of every key over the editor; any key closes it and does
// nothing else. F2 / F3 / F4 open an entry for the BPM / the tail / the start
// number: digits (letters too for the start number) and Backspace type, Enter
// sets a value in range, Esc cancels. While either is open no other command runs
// and Esc does not quit.
bool OverlayOpen(const SliceEditor& editor);
// True when this frame's keys went to the page or an entry.
bool OverlayKeys(SliceEditor& editor, KeyboardInput& keys);

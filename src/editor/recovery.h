#pragma once
#include <string>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// The recovery copy: a layout that was neither saved nor loaded when the
// editor ended, kept per sound path in a folder the shell names (the user's
// cache folder), so that opening the sound again can bring it back.
// Its bytes: the save file's 49,160, then the sound's path (to tell two
// paths of one name apart).

// The copy's file for a sound path: 16 hex digits of a hash of the path + ".mvl".
std::string RecoveryFileName(const std::string& folder, const std::string& soundPath);

// At the end: writes the copy when a sound is loaded and its layout differs
// from the one last saved, loaded or opened with. True when written.
bool KeepRecoveryCopy(const SliceEditor& editor, const std::string& folder);

// After a sound opened: when a copy of its path exists, asks whether to
// restore it (yes puts it in the layout) and removes it either way. Sets the
// layout the next KeepRecoveryCopy compares with.
void OfferRecoveryCopy(SliceEditor& editor, EditorServices& services);

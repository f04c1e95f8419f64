#pragma once
#include <string>
#include <vector>

#include "chart/slice_plan.h"
#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// The stem on screen as it stands, to be put away.
StemState StemOf(const SliceEditor& editor);
// Puts `stem` on screen: its sound, document, cursor, history and proposals.
void ShowStem(SliceEditor& editor, const StemState& stem);

// The sound path the chart and the project file are named after: the first
// stem's, or the one sound's.
std::string FirstStemPath(const SliceEditor& editor);

// PageDown (+1) / PageUp (-1): the next or previous stem on screen; false
// when there is none that way.
bool SwitchStem(SliceEditor& editor, int direction);

// The slices of every stem, numbered across (the first from its start
// number, each later one on after the one before); one plan for one sound
// alone, none without a sound.
// Without `withSharing` no slice shares (what needs only the markers).
std::vector<SlicePlan> StemPlans(const SliceEditor& editor, bool withSharing = true);

// Several sounds at once (a drop, the command line, a project file): the
// stems of one chart, in that order. Each takes its save file's layout; one
// without takes the BPM and shift of the stem before it (the first keeps the
// layout on screen, as a dropped sound does). A sound that cannot be loaded
// is said and left out; one sound left opens alone, none changes nothing.
void OpenStems(SliceEditor& editor, EditorServices& services, const std::vector<std::string>& paths);

// A project file dropped or given: its stems opened; a file that cannot be
// read, or names no stem, is said and changes nothing.
void OpenProjectFile(SliceEditor& editor, EditorServices& services, const std::string& path);

// One sound dropped while stems are open: asks whether to add it as the
// last stem (yes, and it is shown) or to open it alone (no).
void TakeSoundBesideStems(SliceEditor& editor, EditorServices& services, const std::string& path);

// T with stems open: the project file beside the first stem's save file,
// naming every stem in order. Said in a notice when it cannot be written.
void WriteProjectFile(const SliceEditor& editor, EditorServices& services);

// A recovery copy for every stem put away (the one on screen is the
// caller's), as KeepRecoveryCopy keeps one.
void KeepShelvedRecoveryCopies(const SliceEditor& editor, EditorServices& services, bool notice);

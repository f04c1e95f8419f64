#pragma once
#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// D shows / hides the onset proposals (the first time it starts the
// detection), F / G lower / raise the sensitivity, H accepts the proposals of
// the cursor's measure, N steps through the MIDI file's tracks.
void ProposalKeys(SliceEditor& editor, EditorServices& services);
// Ctrl+H: asks, then accepts every proposal.
void ProposalCtrlKeys(SliceEditor& editor, EditorServices& services);

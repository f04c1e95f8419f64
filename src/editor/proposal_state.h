#pragma once
#include "editor/slice_editor.h"

// The frame's proposal step after the state is settled: drops the proposals
// of a sound that is gone, re-picks the onsets when the sensitivity changed,
// and derives the proposed ticks at the current BPM, shift and grid, inside
// the sound (before its end, which lengthTicks gives).
void SettleProposals(SliceEditor& editor);

// Sets a marker at every proposed tick in [first, last]; true when one was new.
bool AcceptProposals(SliceEditor& editor, std::int32_t first, std::int32_t last);

#pragma once
#include <string>

#include "editor/proposals.h"

// The proposals' line: "候補 123（統合 4）感度 0.010" for onsets,
// "候補 40（統合 2）MIDI 2/3 Drums" for a MIDI file, the progress while the
// detection runs; empty while they are hidden.
std::string ProposalLine(const Proposals& proposals);

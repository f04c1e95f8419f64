#pragma once
#include <string>

#include "editor/proposals.h"

// The proposals' line: "候補 123（統合 4）感度 自動 0.010" for onsets at the
// default ("感度 自動×1.4 0.014" stepped by F / G; " 遅いマーカー 3" after it
// counts the markers that cut late into their attack),
// "候補 40（統合 2）MIDI 2/3 Drums" for a MIDI file, the progress while the
// detection runs; empty while they are hidden.
std::string ProposalLine(const Proposals& proposals);

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "chart/midi_use.h"
#include "editor/editor_services.h"
#include "editor/proposals.h"
#include "editor/slice_editor.h"
#include "sound/midi_file.h"

// A MIDI tick as a marker tick: round(tick × 48 ÷ ticks per quarter).
std::int32_t MidiTickToMarkerTick(std::uint64_t tick, std::int32_t ticksPerQuarter);

// The note starts of each track that has notes, as marker ticks.
std::vector<MidiTrackTicks> MidiTrackTicksOf(const MidiFile& file);

// A dropped (or given) MIDI file with a sound loaded: its notes become the
// proposals, from the sound's start; the file's tempo is offered when it
// differs from the BPM. A file that cannot be used gets a notice and changes
// nothing.
void TakeMidiFile(SliceEditor& editor, EditorServices& services, const std::string& path);

// The proposals of a read file, without questions (the headless commands).
// False (and nothing changed) when the file is refused; `refusal` says why.
bool ProposeMidiNotes(SliceEditor& editor, const MidiReadResult& read, std::optional<OutcomeReport>& refusal);

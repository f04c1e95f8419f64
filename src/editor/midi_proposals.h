#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"
#include "sound/midi_file.h"

// A MIDI tick as a marker tick: round(tick × 48 ÷ ticks per quarter).
std::int32_t MidiTickToMarkerTick(std::uint64_t tick, std::int32_t ticksPerQuarter);

// The file's first tempo as BPM × 100 (rounded, at most 2^31 - 1); 0 without a tempo event.
std::int32_t FirstTempoBpm100(const MidiFile& file);
// The first tempo in BPM; 0 without a tempo event.
double FirstTempoBpm(const MidiFile& file);
// True when the first tempo lies outside 30 .. 999.99 BPM: no song is that
// slow or fast (1 µs per quarter would be 60,000,000 BPM), so the file is refused.
bool TempoOutOfRange(const MidiFile& file);
// True when a later tempo event gives another tempo than the first.
bool TempoChanges(const MidiFile& file);

// Why a MIDI file is refused, or empty when its notes can be proposed.
std::string MidiRefusal(const MidiReadResult& read);

// A dropped (or given) MIDI file with a sound loaded: its notes become the
// proposals, from the sound's start; the file's tempo is offered when it
// differs from the BPM. A file that cannot be used gets a notice and changes
// nothing.
void TakeMidiFile(SliceEditor& editor, EditorServices& services, const std::string& path);

// The proposals of a read file, without questions (the headless commands).
// False (and nothing changed) when the file is refused; `why` says why.
bool ProposeMidiNotes(SliceEditor& editor, const MidiReadResult& read, std::string& why);

#pragma once
#include <cstdint>
#include <optional>

#include "chart/outcomes.h"
#include "sound/midi_file.h"

// The file's first tempo as BPM × 100 (rounded, at most 2^31 - 1); 0 without a tempo event.
std::int32_t FirstTempoBpm100(const MidiFile& file);
// The first tempo in BPM; 0 without a tempo event.
double FirstTempoBpm(const MidiFile& file);
// True when the first tempo lies outside 30 .. 999.99 BPM: no song is that
// slow or fast (1 µs per quarter would be 60,000,000 BPM), so the file is refused.
bool TempoOutOfRange(const MidiFile& file);
// True when a later tempo event gives another tempo than the first.
bool TempoChanges(const MidiFile& file);

// Why a read MIDI file's notes cannot be proposed; nothing when they can.
std::optional<OutcomeReport> MidiRefusalOf(const MidiReadResult& read);

/*
 * Turns the tempos and note starts of a read MIDI file into one verdict: a refusal with its
 * outcome, or nothing when the notes can be used. The refusal check runs from read errors through
 * tempo to notes and stops at the first that applies. Only the first tempo event is measured; the
 * others are just compared with it.
 */
#include "chart/midi_use.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t TempoBpm100Min = 3000;   // 30.00
constexpr std::int32_t TempoBpm100Max = 99999;  // 999.99

}  // namespace

std::int32_t FirstTempoBpm100(const MidiFile& file) {
  if (file.tempos.empty() || file.tempos.front().microsPerQuarter == 0) return 0;
  // 6e9 is the microseconds in a minute times 100, so 500000 gives 12000 (120.00 BPM). One
  // microsecond would overflow 32 bits, hence the clamp.
  const long long bpm100 = std::llround(6e9 / file.tempos.front().microsPerQuarter);
  return static_cast<std::int32_t>(std::min<long long>(bpm100, std::numeric_limits<std::int32_t>::max()));
}

double FirstTempoBpm(const MidiFile& file) {
  if (file.tempos.empty()) return 0;
  const std::uint32_t micros = file.tempos.front().microsPerQuarter;
  return micros == 0 ? std::numeric_limits<double>::infinity() : 6e7 / micros;
}

bool TempoOutOfRange(const MidiFile& file) {
  if (file.tempos.empty()) return false;
  // Zero microseconds counts as infinitely fast, in step with FirstTempoBpm, not as the 0 that
  // stands for a missing tempo.
  const std::int32_t bpm100 = file.tempos.front().microsPerQuarter == 0 ? std::numeric_limits<std::int32_t>::max()
                                                                          : FirstTempoBpm100(file);
  return bpm100 < TempoBpm100Min || bpm100 > TempoBpm100Max;
}

bool TempoChanges(const MidiFile& file) {
  for (const MidiTempo& tempo : file.tempos)
    if (tempo.microsPerQuarter != file.tempos.front().microsPerQuarter) return true;
  return false;
}

std::optional<OutcomeReport> MidiRefusalOf(const MidiReadResult& read) {
  switch (read.error) {
    case MidiError::NotMidi: return OutcomeReport{Outcome::MidiNotMidi, {}};
    case MidiError::Truncated: return OutcomeReport{Outcome::MidiTruncated, {}};
    case MidiError::UnsupportedFormat: return OutcomeReport{Outcome::MidiFormatTwo, {}};
    case MidiError::SmpteDivision: return OutcomeReport{Outcome::MidiSmpteDivision, {}};
    case MidiError::BadData: return OutcomeReport{Outcome::MidiBadData, {}};
    case MidiError::None: break;
  }
  if (!read.file) return OutcomeReport{Outcome::MidiBadData, {}};
  if (TempoChanges(*read.file)) return OutcomeReport{Outcome::MidiTempoChanges, {}};
  if (TempoOutOfRange(*read.file)) {
    OutcomeReport refusal{Outcome::MidiTempoOutOfRange, {}};
    refusal.facts.value = FirstTempoBpm(*read.file);
    return refusal;
  }
  // One note in any track is enough.
  for (const MidiTrack& track : read.file->tracks)
    if (!track.noteStarts.empty()) return std::nullopt;
  return OutcomeReport{Outcome::MidiNoNotes, {}};
}

#pragma once
#include <cstdint>
#include <string>

// What an operation on a chart's sounds came to, when the chart maker must
// hear of it. The editor and the terminal say it from the same value, each in
// its language, so the two never decide a case apart. A new outcome needs a
// text in both tables (their switches have no default).
enum class Outcome : std::int32_t {
  // A MIDI file whose notes cannot be proposed.
  MidiNotMidi,
  MidiTruncated,
  MidiFormatTwo,
  MidiSmpteDivision,
  MidiBadData,
  MidiTempoChanges,
  MidiTempoOutOfRange,  // facts.value: the tempo in BPM
  MidiNoNotes,
  // A chart that cannot carry a name (facts.name, facts.character, facts.standIn).
  NameControlCharacter,
  NameWithoutShiftJisCode,
  FileNameNotKeptInShiftJis,
  // The chart's numbers (facts.number: the last one).
  NumbersPastZz,      // base 62 spells them: the editor asks, the terminal writes #BASE 62
  NumbersPastBase62,  // nothing spells them: no chart
  // Files of an earlier, longer export beside the new ones (facts.count, facts.name: the first).
  StaleSlicesRemain,
  // A stem of another BPM than the first, whose BPM the chart takes (facts.name: the stem,
  // facts.value: its BPM, facts.number: the chart's BPM × 100).
  StemBpmsDiffer,
};
// Every outcome is below this (the tables are checked over all of them).
inline constexpr std::int32_t OutcomeCount = static_cast<std::int32_t>(Outcome::StemBpmsDiffer) + 1;

// What a text names besides the outcome itself.
struct OutcomeFacts {
  std::string name;        // a file or chart name, already fit for its reader
  char32_t character = 0;  // the character at fault in it
  std::string standIn;     // a plain character to rename it to, or empty
  double value = 0;
  std::int32_t number = 0;
  std::int32_t count = 0;
};

// An outcome with what its text names.
struct OutcomeReport {
  Outcome outcome = Outcome::MidiNoNotes;
  OutcomeFacts facts;
};

// The editor's notice (or question) for the outcome.
std::string JapaneseText(Outcome outcome, const OutcomeFacts& facts);
// The terminal's reason, to follow "morvelanii: ...: ".
std::string EnglishText(Outcome outcome, const OutcomeFacts& facts);

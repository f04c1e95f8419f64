#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A value typed in instead of tapped: F2 the BPM, F3 the tail, F4 the start
// number. Enter sets it when it is in range; Esc cancels.
enum class EntryField : std::int32_t { Bpm, Tail, StartNumber };

struct ValueEntry {
  EntryField field = EntryField::Bpm;
  std::string typed;     // what the user typed so far (ASCII)
  bool refused = false;  // the last Enter found it out of range

  bool operator==(const ValueEntry&) const = default;
};

// The value an entry's text stands for, in the editor's units (BPM × 100, ms,
// the WAV number); none when it is malformed or out of range.
std::optional<std::int32_t> ParseEntry(EntryField field, const std::string& typed);

// The character a key types into an entry of this field, 0 for none.
char EntryCharacter(EntryField field, int code);

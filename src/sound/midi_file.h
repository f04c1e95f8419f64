#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A Standard MIDI File as the proposals need it: the note starts of each
// track and the tempo events, in the file's own ticks.
struct MidiTrack {
  std::string name;                        // the first track-name event (UTF-8 kept, other bytes as '?')
  std::vector<std::uint64_t> noteStarts;   // note-ons with a velocity above 0, ascending
};

struct MidiTempo {
  std::uint64_t tick = 0;
  std::uint32_t microsPerQuarter = 500000;
};

struct MidiFile {
  std::int32_t format = 0;         // 0 or 1
  std::int32_t ticksPerQuarter = 0;  // above 0
  std::vector<MidiTrack> tracks;   // every MTrk chunk, in file order
  std::vector<MidiTempo> tempos;   // in the order met (tracks in file order)
};

enum class MidiError {
  None,
  NotMidi,            // does not start with an "MThd" header of at least 6 bytes
  Truncated,          // a chunk or an event runs past the end of the file
  UnsupportedFormat,  // format 2 (independent sequences) or above
  SmpteDivision,      // time in SMPTE frames, not in beats
  BadData,            // a zero division, a data byte without a status, a too long number
};

struct MidiReadResult {
  std::optional<MidiFile> file;
  MidiError error = MidiError::None;
};

// What a reader takes of a MIDI file at most: songs are a few hundred KiB.
inline constexpr std::size_t MidiFileCap = std::size_t{64} << 20;
inline constexpr const char* MidiFileCapText = "64 MiB";

// True when the bytes start as a MIDI file does ("MThd").
bool StartsAsMidi(const std::vector<std::uint8_t>& bytes);

MidiReadResult ParseMidiFile(const std::vector<std::uint8_t>& bytes);

#pragma once
// A small chart reader, as a player reads what the editor writes: the header
// commands, the WAV table and the BGM notes placed on ticks.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct ReadBms {
  int player = 0;
  std::string bpm;   // as written
  std::string title;
  int base = 36;
  std::map<std::string, std::string> headers;  // #GENRE, #ARTIST, #PLAYLEVEL, #RANK, #TOTAL: name -> value
  std::map<int, std::string> wavs;  // number -> file name
  std::map<int, int> notes;         // tick (192 per measure) -> WAV number, channel 01 (the first there)
  std::multimap<int, int> everyNote;  // every note of channel 01, several at a tick when sounds start together
  std::string error;                // what could not be read; empty when all was
};

// Reads the chart's text (CR LF line ends). A note whose place is not a whole
// tick, a label that is not two digits of the base, or a line it does not
// know sets `error`.
ReadBms ReadBmsText(const std::string& text);

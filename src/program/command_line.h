#pragma once
#include <string>
#include <vector>

#include "chart/output_format.h"

// What the program was asked to do by its arguments (without the program's name).
struct CommandLine {
  enum class Mode { Editor, Export, WriteDemo, Help, Version, Invalid };
  Mode mode = Mode::Editor;
  std::string soundPath;  // Editor: may be empty; Export: the first sound; WriteDemo: the file to write
  std::vector<std::string> soundPaths;  // Editor, Export: every sound, in order: the stems of one chart
  int silenceDb = -48;    // Export: 0 or -24 .. -72 in steps of 6
  std::string midiPath;   // Editor, Export: a MIDI file whose notes are proposed (empty: none)
  // Export: markers from the sound's onsets at this sensitivity (--onsets[=δ]); 0: the one that
  // fits the sound's own novelty (--onsets alone); below 0: none.
  double onsetSensitivity = -1;
  int bpm100 = 0;              // Export: BPM × 100 given by --bpm; 0 keeps the save file's
  int grid = 16;               // Export: the grid the onsets snap to
  bool printMarkers = false;   // Export: list the marker ticks on stdout instead of writing slices
  OutputSettings output;  // Export: --format, --quality, --rate
  bool writeBms = false;  // Export: --bms[=FILE], the chart of every sound's slices too
  std::string bmsPath;    // Export: FILE of --bms=FILE; empty: name.bms beside the first sound
  int startNumber = 0;    // Export: --start NN, the first sound's first WAV number; 0 keeps 01
  bool ffNumbering = false;  // Export: --ff, FF numbering
  bool writeBmson = false;  // Export: --bmson[=FILE], the bmson chart of the whole sound too
  std::string bmsonPath;    // Export: FILE of --bmson=FILE; empty: name.bmson beside the sound
  bool shareDuplicates = false;  // Export: --share, slices that sound the same share one number and file
  std::string error;      // Invalid: what was wrong
};

// The mode's option comes first. "--" ends the options, so that a path may
// start with "-"; before it, an option nobody knows is refused, never taken
// as a path.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string UsageText();

// The line of --version: "morvelanII <version>".
std::string VersionText();

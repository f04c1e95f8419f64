#include "program/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool IsSilenceSetting(int db) { return db == 0 || (db <= -24 && db >= -72 && db % 6 == 0); }

CommandLine Invalid(std::string error) {
  CommandLine line;
  line.mode = CommandLine::Mode::Invalid;
  line.error = std::move(error);
  return line;
}

bool IsGrid(int grid) {
  for (int g : {192, 64, 48, 32, 24, 16, 12, 8})
    if (g == grid) return true;
  return false;
}

// A whole decimal number, all of `text`.
bool WholeNumber(const std::string& text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A plain decimal like "0.02" or "174.5" (no sign, no exponent).
bool PlainDecimal(const std::string& text, double& value) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// The value after an option, or nothing at the end of the line.
const std::string* ValueAfter(const std::vector<std::string>& args, std::size_t& i) {
  return i + 1 < args.size() ? &args[++i] : nullptr;
}

// The options that place proposals as markers before the export; false when
// `arg` is none of them. `error` is set when it is one but its value is wrong.
bool ParseProposalOption(const std::vector<std::string>& args, std::size_t& i, CommandLine& line, std::string& error) {
  const std::string& arg = args[i];
  if (arg == "--onsets" || arg.rfind("--onsets=", 0) == 0) {
    line.onsetSensitivity = 0.01;
    if (arg.size() > 9) {
      const std::string value = arg.substr(9);
      if (!PlainDecimal(value, line.onsetSensitivity) || line.onsetSensitivity <= 0 || line.onsetSensitivity >= 1)
        error = "--onsets= takes a sensitivity between 0 and 1 (like 0.01), not '" + value + "'";
    }
    return true;
  }
  if (arg == "--bpm") {
    const std::string* value = ValueAfter(args, i);
    double bpm = 0;
    if (!value || !PlainDecimal(*value, bpm) || bpm < 30 || bpm >= 10000)
      error = "--bpm takes a BPM from 30 to 9999.99";
    else
      line.bpm100 = static_cast<int>(std::lround(bpm * 100));
    return true;
  }
  if (arg == "--grid") {
    const std::string* value = ValueAfter(args, i);
    if (!value || !WholeNumber(*value, line.grid) || !IsGrid(line.grid))
      error = "--grid takes one of 192, 64, 48, 32, 24, 16, 12, 8";
    return true;
  }
  if (arg == "--midi") {
    const std::string* value = ValueAfter(args, i);
    if (!value)
      error = "--midi needs a MIDI file";
    else
      line.midiPath = *value;
    return true;
  }
  if (arg == "--print-markers") {
    line.printMarkers = true;
    return true;
  }
  return false;
}

CommandLine ParseExport(const std::vector<std::string>& args) {
  CommandLine line;
  line.mode = CommandLine::Mode::Export;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string error;
    if (ParseProposalOption(args, i, line, error)) {
      if (!error.empty()) return Invalid(error);
    } else if (arg == "--silence") {
      if (i + 1 >= args.size()) return Invalid("--silence needs a value in dB");
      const std::string& value = args[++i];
      int db = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), db);
      if (ec != std::errc() || end != value.data() + value.size() || !IsSilenceSetting(db))
        return Invalid("--silence takes 0 (off) or one of -24, -30, ..., -72, not '" + value + "'");
      line.silenceDb = db;
    } else if (line.soundPath.empty() && arg.rfind("--", 0) != 0) {
      line.soundPath = arg;
    } else {
      return Invalid("unexpected argument '" + arg + "'");
    }
  }
  if (line.soundPath.empty()) return Invalid("--export needs a sound file");
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    line.mode = CommandLine::Mode::Help;
    return line;
  }
  if (first == "--export") return ParseExport(args);
  if (first == "--write-demo") {
    if (args.size() != 2) return Invalid("--write-demo needs exactly one file name");
    line.mode = CommandLine::Mode::WriteDemo;
    line.soundPath = args[1];
    return line;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--midi") {
      if (i + 1 >= args.size()) return Invalid("--midi needs a MIDI file");
      line.midiPath = args[++i];
    } else if (line.soundPath.empty() && args[i].rfind("--", 0) != 0) {
      line.soundPath = args[i];
    } else {
      return Invalid(args[i].rfind("--", 0) == 0 ? "unexpected argument '" + args[i] + "'"
                                                 : "the editor takes at most one sound file");
    }
  }
  if (!line.midiPath.empty() && line.soundPath.empty()) return Invalid("--midi needs a sound to propose markers over");
  return line;
}

std::string UsageText() {
  return "usage: morvelanii [SOUND [--midi FILE]]\n"
         "       morvelanii --export SOUND [--silence DB] [--onsets[=D]] [--midi FILE] [--bpm X] [--grid N]\n"
         "                  [--print-markers]\n"
         "       morvelanii --write-demo FILE\n"
         "\n"
         "  SOUND                 open the editor on a WAV or Ogg Vorbis file\n"
         "  --export SOUND        write the slices of SOUND as its save file lays them out,\n"
         "                        as the M key would, without a window\n"
         "  --silence DB          silence cut for --export: 0 (off) or -24, -30, ..., -72\n"
         "                        (default -48)\n"
         "  --onsets[=D]          before --export slices, set a marker at each onset of the sound\n"
         "                        found at sensitivity D (default 0.01; 0.005 finds more, 0.05 fewer)\n"
         "  --midi FILE           propose the notes of a MIDI file (SMF type 0 or 1); with --export\n"
         "                        they become markers\n"
         "  --bpm X               the BPM for --export (default: the save file's, else 120)\n"
         "  --grid N              the grid --onsets snaps to: 192, 64, 48, 32, 24, 16 (default), 12, 8\n"
         "  --print-markers       with --export: list the marker ticks, one a line, instead of\n"
         "                        writing slices\n"
         "  --write-demo FILE     write the built-in demo loop as a WAV file\n"
         "  --help                show this text\n";
}

// The command line parser on arbitrary arguments (the input split at NUL
// bytes): what it accepts is in range, names only given paths, and reads
// back the same from the arguments that spell it out.
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "base/format_text.h"
#include "fuzz_support.h"
#include "program/command_line.h"

namespace {

// Compares whole arguments, so a path cut out of a longer argument does not count as given.
bool Given(const std::vector<std::string>& args, const std::string& value) {
  for (const std::string& arg : args)
    if (arg == value) return true;
  return false;
}

// Without a precision, to_chars writes the fewest digits that read back as the same double, which
// lets Same compare with ==. It adds no NUL, hence the string made from the two pointers.
std::string Shortest(double value, std::chars_format form) {
  char text[1100];  // the longest fixed spelling of a double below 1 (a subnormal) fits
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, form);
  if (ec != std::errc()) fuzz::Fail("a number to_chars cannot spell");
  return std::string(text, end);
}

// The arguments that ask for `line` option by option, its paths after "--".
std::vector<std::string> Spelled(const CommandLine& line) {
  // Outside the export only the paths are spelled out. Same still compares the other fields, so
  // these must come back from a parse that was given no option for them.
  std::vector<std::string> args;
  if (line.mode == CommandLine::Mode::WriteDemo) return {"--write-demo", "--", line.soundPath};
  if (line.mode == CommandLine::Mode::Export) {
    args = {"--export", "--silence", FormatText("%d", line.silenceDb), "--format", line.output.Extension()};
    if (line.output.IsOgg()) args.insert(args.end(), {"--quality", Shortest(line.output.oggQuality, std::chars_format::general)});
    if (line.output.Is44k()) args.insert(args.end(), {"--rate", "44100"});
    if (line.writeBms) args.push_back("--bms");
    // 0: --onsets without a value, when that leaves the sensitivity to the sound.
    if (line.onsetSensitivity == 0) args.push_back("--onsets");
    // The value is joined with "=", as a bare --onsets already has a meaning of its own. The fixed
    // form keeps a tiny value free of an exponent. At -1 neither line adds anything.
    if (line.onsetSensitivity > 0) args.push_back("--onsets=" + Shortest(line.onsetSensitivity, std::chars_format::fixed));
    // The two-digit hundredths matter: 12005 must become 120.05, as 120.5 would read back as
    // 12050.
    if (line.bpm100 != 0) args.insert(args.end(), {"--bpm", FormatText("%d.%02d", line.bpm100 / 100, line.bpm100 % 100)});
    args.insert(args.end(), {"--grid", FormatText("%d", line.grid)});
    if (line.printMarkers) args.push_back("--print-markers");
  }
  if (!line.midiPath.empty()) args.insert(args.end(), {"--midi", line.midiPath});
  // Comes last, so that a sound path starting with '-' is read as a path and not as an option.
  if (!line.soundPath.empty()) args.insert(args.end(), {"--", line.soundPath});
  return args;
}

// A field added to CommandLine needs a place here and in Spelled, or the round trip will not
// notice when it is lost.
bool Same(const CommandLine& a, const CommandLine& b) {
  return a.mode == b.mode && a.soundPath == b.soundPath && a.silenceDb == b.silenceDb && a.midiPath == b.midiPath &&
         a.onsetSensitivity == b.onsetSensitivity && a.bpm100 == b.bpm100 && a.grid == b.grid &&
         a.printMarkers == b.printMarkers && a.output == b.output && a.writeBms == b.writeBms && a.error == b.error;
}

void CheckInRange(const CommandLine& line) {
  const int db = line.silenceDb;
  // Passes 0 and the steps of 6 from -24 to -72; -18 and -25 both fail.
  if (!(db == 0 || (db <= -24 && db >= -72 && db % 6 == 0))) fuzz::Fail("a silence setting out of range");
  bool knownGrid = false;
  for (int g : {192, 64, 48, 32, 24, 16, 12, 8}) knownGrid = knownGrid || g == line.grid;
  if (!knownGrid) fuzz::Fail("a grid nobody draws");
  // 0 stands for no BPM given; otherwise the range is 30.00 to 9999.99.
  if (line.bpm100 != 0 && (line.bpm100 < 3000 || line.bpm100 > 999999)) fuzz::Fail("a BPM out of range");
  // The range is written as a negated "inside" test, so a NaN, for which each comparison is false,
  // fails too. The quality test below works the same way.
  if (line.onsetSensitivity != -1 && !(line.onsetSensitivity >= 0 && line.onsetSensitivity < 1))
    fuzz::Fail("a sensitivity out of range");
  if (!(line.output.oggQuality >= -1 && line.output.oggQuality <= 10)) fuzz::Fail("an Ogg quality out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  // An empty input gives no arguments at all, while a single NUL gives two empty ones: each NUL
  // opens a new argument, even at the end.
  if (size) {
    args.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0)
        args.emplace_back();
      else
        args.back().push_back(static_cast<char>(data[i]));
    }
  }
  const CommandLine line = ParseCommandLine(args);
  // Fails both ways: an Invalid line with no error text, and an accepted line that carries one.
  if ((line.mode == CommandLine::Mode::Invalid) == line.error.empty()) fuzz::Fail("refused without a reason, or not");
  // Spelled has no form for these modes, so they must leave before the round trip.
  if (line.mode == CommandLine::Mode::Invalid || line.mode == CommandLine::Mode::Help ||
      line.mode == CommandLine::Mode::Version)
    return 0;
  CheckInRange(line);
  if (line.mode == CommandLine::Mode::Export && line.soundPath.empty()) fuzz::Fail("an export of no sound");
  if (!line.midiPath.empty() && line.soundPath.empty()) fuzz::Fail("a MIDI file with no sound");
  for (const std::string* path : {&line.soundPath, &line.midiPath})
    if (!path->empty() && !Given(args, *path)) fuzz::Fail("a path that was not given");
  // A path like an option only after "--" (or as --midi's value).
  if (!line.soundPath.empty() && line.soundPath[0] == '-' && !Given(args, "--")) fuzz::Fail("an option taken as a path");
  // The second parse must accept what the first one produced; if it refuses, its error text goes
  // into the failure message.
  const CommandLine again = ParseCommandLine(Spelled(line));
  if (!Same(line, again)) fuzz::Fail("the spelled-out arguments read back otherwise: " + again.error);
  return 0;
}

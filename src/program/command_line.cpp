/*
 * Turns the argument list into one CommandLine, whose mode says what to run or, as Invalid,
 * carries the message to show. The first argument picks the parser; each parser walks the list
 * through CollectPaths, which gathers the file names and passes options to a callback of that
 * mode. The callback fills the line and moves the shared index past any value it takes. Checks
 * that depend on several arguments wait until the walk is over, so options and sounds may come in
 * any order. The first refusal ends the parsing.
 */
#include "program/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "chart/wav_numbering.h"

namespace {

// Consulted only by MisplacedOption, to tell an unknown option from a known one in the wrong
// place. A new option needs an entry here as well as in the code that takes it, or its misuse is
// reported as unknown.
constexpr const char* kKnownOptions[] = {"-h",        "--help",    "--version", "--export", "--write-demo",
                                         "--silence", "--format", "--quality", "--rate",   "--bms",
                                         "--bmson",   "--onsets", "--bpm",     "--grid",   "--midi",
                                         "--print-markers", "--start", "--ff", "--share"};

// The remainder of a negative number is zero or negative in C++, so the test works below zero: -48
// % 6 is 0 and passes, -50 % 6 is -2 and is refused.
bool IsSilenceSetting(int db) { return db == 0 || (db <= -24 && db >= -72 && db % 6 == 0); }

// Anything that starts with "-" is an option, "-" alone included: a sound
// named so must follow "--".
bool IsOption(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

// Starts from a fresh line, so nothing parsed before the refusal reaches the caller.
CommandLine Invalid(std::string error) {
  CommandLine line;
  line.mode = CommandLine::Mode::Invalid;
  line.error = std::move(error);
  return line;
}

// Accepts a value only when the number uses up the whole text: "44100x" stops at the x and is
// refused. Leading spaces and a plus sign are refused too, as from_chars takes neither.
template <typename Number>
bool ReadWhole(const std::string& value, Number& number) {
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  return ec == std::errc() && end == value.data() + value.size();
}

// The format from --format and --rate; --quality only for Ogg.
std::optional<std::string> SettleOutput(CommandLine& line, const std::string& format, bool rate44k, bool quality) {
  // Needs the whole command line read first: --rate and --quality may stand before --format, and
  // an empty format (none given) counts as wav.
  if (format == "ogg")
    line.output.format = rate44k ? OutputFormat::Ogg44k : OutputFormat::Ogg;
  else if (format == "wav" || format.empty())
    line.output.format = rate44k ? OutputFormat::Wav44k : OutputFormat::Wav;
  else
    return "--format takes wav or ogg, not '" + format + "'";
  if (quality && !line.output.IsOgg()) return "--quality is for --format ogg";
  return std::nullopt;
}

// --midi is left out because the editor takes it too. The "=" forms are matched by prefix for
// --bms, --bmson and --onsets alone; something like "--rate=44100" is no export option and ends as
// unknown.
bool IsExportOption(const std::string& arg) {
  return arg == "--silence" || arg == "--format" || arg == "--quality" || arg == "--rate" || arg == "--bms" ||
         arg.rfind("--bms=", 0) == 0 || arg == "--start" || arg == "--ff" || arg == "--bmson" ||
         arg.rfind("--bmson=", 0) == 0 || arg == "--onsets" || arg.rfind("--onsets=", 0) == 0 ||
         arg == "--bpm" || arg == "--grid" || arg == "--print-markers" || arg == "--share";
}

bool IsGrid(int grid) {
  for (int g : {192, 64, 48, 32, 24, 16, 12, 8})
    if (g == grid) return true;
  return false;
}

// A plain decimal like "0.02" or "174.5" (no sign, no exponent).
bool PlainDecimal(const std::string& text, double& value) {
  // The character test comes first because strtod alone would also take "inf", hexadecimal, signs
  // and leading spaces. What still slips through, such as "1.2.3" or a lone ".", fails the end
  // check below, since strtod stops early.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// The options that place proposals as markers before the export (and
// --midi, which the editor takes too); nothing when `args[i]` is none of
// them, else whether it was refused. Moves `i` past a value.
std::optional<std::optional<CommandLine>> TakeProposalOption(const std::vector<std::string>& args, std::size_t& i,
                                                             CommandLine& line) {
  const std::string& arg = args[i];
  // Steps the caller's index onto the value, so the walk goes on behind it. Null means the option
  // was the last argument.
  const auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
  // An empty inner optional: returned, it becomes an engaged outer one, meaning "taken and not
  // refused". The plain nullopt at the end leaves the outer one empty, meaning "not one of these
  // options".
  const std::optional<CommandLine> accepted;
  if (arg == "--onsets" || arg.rfind("--onsets=", 0) == 0) {
    // 0 stands for --onsets without a number. A given sensitivity must be above 0, so the two
    // cannot be confused.
    line.onsetSensitivity = 0;
    const std::string given = arg.size() > 9 ? arg.substr(9) : "";
    if (arg.size() > 9 && (!PlainDecimal(given, line.onsetSensitivity) || line.onsetSensitivity <= 0 ||
                           line.onsetSensitivity >= 1))
      return Invalid("--onsets= takes a sensitivity between 0 and 1 (like 0.01), not '" + given + "'");
    return accepted;
  }
  if (arg == "--bpm") {
    const std::string* given = value();
    double bpm = 0;
    if (!given || !PlainDecimal(*given, bpm) || bpm < 30 || bpm >= 10000) return Invalid("--bpm takes a BPM from 30 to 9999.99");
    // Kept in hundredths: 174.5 becomes 17450. Rounding instead of cutting off keeps a product
    // that lands just under a whole number from losing a hundredth.
    line.bpm100 = static_cast<int>(std::lround(bpm * 100));
    return accepted;
  }
  if (arg == "--grid") {
    const std::string* given = value();
    // ReadWhole stores the number before IsGrid judges it; that does no harm, because a refusal
    // returns a new line in place of this one.
    if (!given || !ReadWhole(*given, line.grid) || !IsGrid(line.grid))
      return Invalid("--grid takes one of 192, 64, 48, 32, 24, 16, 12, 8");
    return accepted;
  }
  if (arg == "--midi") {
    const std::string* given = value();
    if (!given || given->empty()) return Invalid("--midi needs a MIDI file");
    line.midiPath = *given;
    return accepted;
  }
  if (arg == "--print-markers") {
    line.printMarkers = true;
    return accepted;
  }
  return std::nullopt;
}

// A known option in the wrong place, or one nobody knows.
CommandLine MisplacedOption(const std::string& arg) {
  // These forms carry their value in the same argument, so the exact search in the table below
  // would call them unknown.
  if (arg.rfind("--onsets=", 0) == 0 || arg.rfind("--bmson=", 0) == 0 || arg.rfind("--bms=", 0) == 0)
    return Invalid(arg + " goes with --export");
  if (std::find(std::begin(kKnownOptions), std::end(kKnownOptions), arg) == std::end(kKnownOptions))
    return Invalid("unknown option '" + arg + "'");
  if (IsExportOption(arg)) return Invalid(arg + " goes with --export");
  // Left for the words that choose a mode: "a.wav --export" is parsed as an editor start, and
  // --export is then refused here.
  return Invalid("'" + arg + "' must be the first argument");
}

// The arguments from `from` on that are not options; "--" ends the options.
// `takeOption` takes the options the mode knows (and their values, moving
// `i`) and gives false for the rest.
template <typename TakeOption>
std::optional<CommandLine> CollectPaths(const std::vector<std::string>& args, std::size_t from,
                                        std::vector<std::string>& paths, TakeOption takeOption) {
  bool optionsEnded = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Option values never get here, as the callback has already stepped over them; that is how
    // "--silence -48" works although -48 looks like an option. An empty argument counts as a path,
    // and so does a second "--".
    if (optionsEnded || !IsOption(arg)) {
      paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (std::optional<CommandLine> refused = takeOption(i); refused) {
      return refused;
    }
  }
  return std::nullopt;
}

std::optional<CommandLine> NoOptions(const std::vector<std::string>& args, std::size_t i) {
  return MisplacedOption(args[i]);
}

CommandLine ParseExport(const std::vector<std::string>& args) {
  CommandLine line;
  line.mode = CommandLine::Mode::Export;
  std::vector<std::string> paths;
  std::string format;
  bool rate44k = false;
  bool quality = false;
  const auto takeOption = [&](std::size_t& i) -> std::optional<CommandLine> {
    // Must run before the IsExportOption test, which does not know --midi. The inner optional
    // already has the meaning this callback returns: empty for accepted, else the refusal.
    if (std::optional<std::optional<CommandLine>> taken = TakeProposalOption(args, i, line)) return *taken;
    const std::string& arg = args[i];
    if (!IsExportOption(arg)) return MisplacedOption(arg);
    if (arg == "--bms" || arg.rfind("--bms=", 0) == 0) {
      line.writeBms = true;
      // "--bms=" is 6 characters, so "--bms=a.bms" leaves "a.bms". An empty path with writeBms set
      // means that no name was given; "=" with nothing behind it is an error instead.
      line.bmsPath = arg.size() > 6 ? arg.substr(6) : "";
      if (arg.size() == 6) return Invalid("--bms= needs a file name");
      return std::nullopt;
    }
    if (arg == "--ff") {
      line.ffNumbering = true;
      return std::nullopt;
    }
    if (arg == "--bmson" || arg.rfind("--bmson=", 0) == 0) {
      line.writeBmson = true;
      line.bmsonPath = arg.size() > 8 ? arg.substr(8) : "";
      if (arg.size() == 8 && arg.back() == '=') return Invalid("--bmson= needs a file name");
      return std::nullopt;
    }
    if (arg == "--share") {
      line.shareDuplicates = true;
      return std::nullopt;
    }
    // The options without a separate value have all returned by now, so whatever is left needs the
    // next argument.
    if (i + 1 >= args.size())
      return Invalid(arg == "--silence" ? "--silence needs a value in dB" : arg + " needs a value");
    // Only the index moves; arg still refers to the option itself, which the comparisons below
    // rely on.
    const std::string& value = args[++i];
    if (arg == "--start") {
      const std::optional<std::int32_t> number = StartNumberFromDigits(value);
      if (!number) return Invalid("--start takes two base-36 digits from 01 to ZZ, not '" + value + "'");
      line.startNumber = *number;
    } else if (arg == "--format") {
      format = value;
    } else if (arg == "--quality") {
      double q = 0;
      // Written as a negated range so that NaN, which from_chars reads from "nan", is refused:
      // each comparison with it is false.
      if (!ReadWhole(value, q) || !(q >= -1 && q <= 10))
        return Invalid("--quality takes a number from -1 to 10, not '" + value + "'");
      line.output.oggQuality = q;
      quality = true;
    } else if (arg == "--rate") {
      int rate = 0;
      if (!ReadWhole(value, rate) || rate != OutputRate44k)
        return Invalid("--rate takes 44100 (without it the sound's own rate is kept), not '" + value + "'");
      // Only a flag for now: SettleOutput combines it with the format once both are known.
      rate44k = true;
    } else {
      int db = 0;
      if (!ReadWhole(value, db) || !IsSilenceSetting(db))
        return Invalid("--silence takes 0 (off) or one of -24, -30, ..., -72, not '" + value + "'");
      line.silenceDb = db;
    }
    return std::nullopt;
  };
  // Starts at 1, behind the --export word itself. The count of sounds is known only after this
  // call, so the rules about one sound follow it.
  if (std::optional<CommandLine> refused = CollectPaths(args, 1, paths, takeOption)) return *refused;
  if (paths.empty()) return Invalid("--export needs a sound file");
  // An empty name is refused here, whereas ParseEditor leaves it out of soundPaths.
  for (const std::string& path : paths)
    if (path.empty()) return Invalid("--export needs a sound file, not an empty name");
  // The markers listed and a MIDI file's notes belong to one sound.
  if (paths.size() > 1 && line.printMarkers) return Invalid("--print-markers takes one sound");
  if (paths.size() > 1 && !line.midiPath.empty()) return Invalid("--midi takes one sound");
  line.soundPath = paths[0];
  line.soundPaths = paths;
  if (const std::optional<std::string> error = SettleOutput(line, format, rate44k, quality)) return Invalid(*error);
  return line;
}

// The file to be written travels in soundPath, the field that names the input in the other modes.
CommandLine ParseWriteDemo(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  const auto none = [&](std::size_t& i) { return NoOptions(args, i); };
  if (std::optional<CommandLine> refused = CollectPaths(args, 1, paths, none)) return *refused;
  if (paths.size() != 1) return Invalid("--write-demo needs exactly one file name");
  CommandLine line;
  line.mode = CommandLine::Mode::WriteDemo;
  line.soundPath = paths[0];
  return line;
}

CommandLine ParseEditor(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  CommandLine line;
  const auto midiOnly = [&](std::size_t& i) -> std::optional<CommandLine> {
    // The outer optional can be unwrapped unchecked, because TakeProposalOption always recognizes
    // --midi. Its other options are kept from it, so --bpm or --grid in an editor start is
    // refused.
    if (args[i] == "--midi") return *TakeProposalOption(args, i, line);
    return NoOptions(args, i);
  };
  if (std::optional<CommandLine> refused = CollectPaths(args, 0, paths, midiOnly)) return *refused;
  // Several sounds are the stems of one chart; an empty name is none.
  if (!paths.empty()) line.soundPath = paths[0];
  for (const std::string& path : paths)
    if (!path.empty()) line.soundPaths.push_back(path);
  // Checked after the walk, since --midi may stand before the sound it belongs to.
  if (!line.midiPath.empty() && line.soundPath.empty()) return Invalid("--midi needs a sound to propose markers over");
  return line;
}

CommandLine OfMode(CommandLine::Mode mode) {
  CommandLine line;
  line.mode = mode;
  return line;
}

}  // namespace

// Only the first argument can choose a mode, and help and version ignore whatever follows them.
// Anything else, a sound or a stray option, goes to ParseEditor, which also reports the stray
// ones.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return CommandLine{};
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") return OfMode(CommandLine::Mode::Help);
  if (first == "--version") return OfMode(CommandLine::Mode::Version);
  if (first == "--export") return ParseExport(args);
  if (first == "--write-demo") return ParseWriteDemo(args);
  return ParseEditor(args);
}

std::string VersionText() { return std::string("morvelanII ") + MORVELANII_VERSION + "\n"; }

// The ranges and defaults are plain text, tied to the parser by nothing but care: a change to
// IsSilenceSetting, IsGrid or an option's limits has to be repeated here.
std::string UsageText() {
  return "usage: morvelanii [SOUND [SOUND ...] [--midi FILE]]\n"
         "       morvelanii --export SOUND [SOUND ...] [--silence DB] [--format wav|ogg] [--quality Q] [--rate 44100]\n"
         "                  [--bms[=FILE]] [--bmson[=FILE]] [--start NN] [--ff] [--share] [--onsets[=D]] [--midi FILE]\n"
         "                  [--bpm X] [--grid N] [--print-markers]\n"
         "       morvelanii --write-demo FILE\n"
         "       morvelanii --help | --version\n"
         "\n"
         "  SOUND                 open the editor on a WAV, Ogg Vorbis, FLAC, AIFF or MP3 file;\n"
         "                        several are the stems of one chart (PageDown / PageUp);\n"
         "                        NAME.mvp opens the stems of a project\n"
         "  --export SOUND        write the slices of SOUND as its save file lays them out,\n"
         "                        as the M key would, without a window; several sounds are the\n"
         "                        stems of one chart, numbered on from one to the next\n"
         "  --silence DB          silence cut for --export: 0 (off) or -24, -30, ..., -72\n"
         "                        (default -48)\n"
         "  --format wav|ogg      slices as 16-bit WAV (the default) or Ogg Vorbis\n"
         "  --quality Q           Ogg Vorbis quality, -1 to 10 (default 5)\n"
         "  --rate 44100          slices resampled to 44.1 kHz (default: the sound's rate)\n"
         "  --bms[=FILE]          also write name.bms of the first sound (or FILE), one chart that\n"
         "                        plays the slices of every sound\n"
         "  --bmson[=FILE]        also write name.bmson (or FILE), a bmson chart that plays the whole\n"
         "                        sound cut at its markers (no slice files needed)\n"
         "  --start NN            the first WAV number, two base-36 digits 01 to ZZ (default 01)\n"
         "  --ff                  FF numbering: numbers skip G to Z in their last digit\n"
         "  --share               slices that sound the same share the first one's WAV number\n"
         "                        and file: only that file is written, the chart plays it for each\n"
         "  --onsets[=D]          before --export slices, set a marker at each onset of the sound\n"
         "                        found at sensitivity D (default: the one that fits the sound;\n"
         "                        0.005 finds more, 0.05 fewer)\n"
         "  --midi FILE           propose the notes of a MIDI file (SMF type 0 or 1); with --export\n"
         "                        they become markers\n"
         "  --bpm X               the BPM for --export (default: the save file's, else 120)\n"
         "  --grid N              the grid --onsets snaps to: 192, 64, 48, 32, 24, 16 (default), 12, 8\n"
         "  --print-markers       with --export: list the marker ticks, one a line, instead of\n"
         "                        writing slices\n"
         "  --write-demo FILE     write the built-in demo loop as a WAV file\n"
         "  --help                show this text\n"
         "  --version             show the version\n"
         "  --                    ends the options: a SOUND or FILE after it may start with -\n";
}

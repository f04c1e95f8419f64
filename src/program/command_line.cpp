#include "program/command_line.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

namespace {

constexpr const char* kKnownOptions[] = {"-h",        "--help",    "--version", "--export", "--write-demo",
                                         "--silence", "--format", "--quality", "--rate",   "--bms"};

bool IsSilenceSetting(int db) { return db == 0 || (db <= -24 && db >= -72 && db % 6 == 0); }

// Anything that starts with "-" is an option, "-" alone included: a sound
// named so must follow "--".
bool IsOption(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

CommandLine Invalid(std::string error) {
  CommandLine line;
  line.mode = CommandLine::Mode::Invalid;
  line.error = std::move(error);
  return line;
}

template <typename Number>
bool ReadWhole(const std::string& value, Number& number) {
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  return ec == std::errc() && end == value.data() + value.size();
}

// The format from --format and --rate; --quality only for Ogg.
std::optional<std::string> SettleOutput(CommandLine& line, const std::string& format, bool rate44k, bool quality) {
  if (format == "ogg")
    line.output.format = rate44k ? OutputFormat::Ogg44k : OutputFormat::Ogg;
  else if (format == "wav" || format.empty())
    line.output.format = rate44k ? OutputFormat::Wav44k : OutputFormat::Wav;
  else
    return "--format takes wav or ogg, not '" + format + "'";
  if (quality && !line.output.IsOgg()) return "--quality is for --format ogg";
  return std::nullopt;
}

bool IsExportOption(const std::string& arg) {
  return arg == "--silence" || arg == "--format" || arg == "--quality" || arg == "--rate" || arg == "--bms";
}

// A known option in the wrong place, or one nobody knows.
CommandLine MisplacedOption(const std::string& arg) {
  if (std::find(std::begin(kKnownOptions), std::end(kKnownOptions), arg) == std::end(kKnownOptions))
    return Invalid("unknown option '" + arg + "'");
  if (IsExportOption(arg)) return Invalid(arg + " goes with --export");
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
    const std::string& arg = args[i];
    if (!IsExportOption(arg)) return MisplacedOption(arg);
    if (arg == "--bms") {
      line.writeBms = true;
      return std::nullopt;
    }
    if (i + 1 >= args.size())
      return Invalid(arg == "--silence" ? "--silence needs a value in dB" : arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--format") {
      format = value;
    } else if (arg == "--quality") {
      double q = 0;
      if (!ReadWhole(value, q) || !(q >= -1 && q <= 10))
        return Invalid("--quality takes a number from -1 to 10, not '" + value + "'");
      line.output.oggQuality = q;
      quality = true;
    } else if (arg == "--rate") {
      int rate = 0;
      if (!ReadWhole(value, rate) || rate != OutputRate44k)
        return Invalid("--rate takes 44100 (without it the sound's own rate is kept), not '" + value + "'");
      rate44k = true;
    } else {
      int db = 0;
      if (!ReadWhole(value, db) || !IsSilenceSetting(db))
        return Invalid("--silence takes 0 (off) or one of -24, -30, ..., -72, not '" + value + "'");
      line.silenceDb = db;
    }
    return std::nullopt;
  };
  if (std::optional<CommandLine> refused = CollectPaths(args, 1, paths, takeOption)) return *refused;
  if (paths.size() > 1) return Invalid("unexpected argument '" + paths[1] + "'");
  if (paths.empty() || paths[0].empty()) return Invalid("--export needs a sound file");
  line.soundPath = paths[0];
  if (const std::optional<std::string> error = SettleOutput(line, format, rate44k, quality)) return Invalid(*error);
  return line;
}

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
  const auto none = [&](std::size_t& i) { return NoOptions(args, i); };
  if (std::optional<CommandLine> refused = CollectPaths(args, 0, paths, none)) return *refused;
  if (paths.size() > 1) return Invalid("the editor takes at most one sound file");
  CommandLine line;
  if (!paths.empty()) line.soundPath = paths[0];
  return line;
}

CommandLine OfMode(CommandLine::Mode mode) {
  CommandLine line;
  line.mode = mode;
  return line;
}

}  // namespace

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

std::string UsageText() {
  return "usage: morvelanii [SOUND]\n"
         "       morvelanii --export SOUND [--silence DB] [--format wav|ogg] [--quality Q] [--rate 44100] [--bms]\n"
         "       morvelanii --write-demo FILE\n"
         "       morvelanii --help | --version\n"
         "\n"
         "  SOUND                 open the editor on a WAV or Ogg Vorbis file\n"
         "  --export SOUND        write the slices of SOUND as its save file lays them out,\n"
         "                        as the M key would, without a window\n"
         "  --silence DB          silence cut for --export: 0 (off) or -24, -30, ..., -72\n"
         "                        (default -48)\n"
         "  --format wav|ogg      slices as 16-bit WAV (the default) or Ogg Vorbis\n"
         "  --quality Q           Ogg Vorbis quality, -1 to 10 (default 5)\n"
         "  --rate 44100          slices resampled to 44.1 kHz (default: the sound's rate)\n"
         "  --bms                 also write name.bms, a chart that plays the slices\n"
         "  --write-demo FILE     write the built-in demo loop as a WAV file\n"
         "  --help                show this text\n"
         "  --version             show the version\n"
         "  --                    ends the options: a SOUND or FILE after it may start with -\n";
}

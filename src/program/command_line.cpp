#include "program/command_line.h"

#include <charconv>
#include <optional>

namespace {

bool IsSilenceSetting(int db) { return db == 0 || (db <= -24 && db >= -72 && db % 6 == 0); }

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

CommandLine ParseExport(const std::vector<std::string>& args) {
  CommandLine line;
  line.mode = CommandLine::Mode::Export;
  std::string format;
  bool rate44k = false;
  bool quality = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool valued = arg == "--format" || arg == "--quality" || arg == "--rate";
    if (valued && i + 1 >= args.size()) return Invalid(arg + " needs a value");
    if (arg == "--format") {
      format = args[++i];
    } else if (arg == "--quality") {
      const std::string& value = args[++i];
      double q = 0;
      if (!ReadWhole(value, q) || !(q >= -1 && q <= 10))
        return Invalid("--quality takes a number from -1 to 10, not '" + value + "'");
      line.output.oggQuality = q;
      quality = true;
    } else if (arg == "--rate") {
      const std::string& value = args[++i];
      int rate = 0;
      if (!ReadWhole(value, rate) || rate != OutputRate44k)
        return Invalid("--rate takes 44100 (without it the sound's own rate is kept), not '" + value + "'");
      rate44k = true;
    } else if (arg == "--bms") {
      line.writeBms = true;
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
  if (const std::optional<std::string> error = SettleOutput(line, format, rate44k, quality)) return Invalid(*error);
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
  if (args.size() > 1) return Invalid("the editor takes at most one sound file");
  line.soundPath = first;
  return line;
}

std::string UsageText() {
  return "usage: morvelanii [SOUND]\n"
         "       morvelanii --export SOUND [--silence DB] [--format wav|ogg] [--quality Q] [--rate 44100] [--bms]\n"
         "       morvelanii --write-demo FILE\n"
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
         "  --help                show this text\n";
}

#include "program/command_line.h"

#include <charconv>

namespace {

bool IsSilenceSetting(int db) { return db == 0 || (db <= -24 && db >= -72 && db % 6 == 0); }

CommandLine Invalid(std::string error) {
  CommandLine line;
  line.mode = CommandLine::Mode::Invalid;
  line.error = std::move(error);
  return line;
}

CommandLine ParseExport(const std::vector<std::string>& args) {
  CommandLine line;
  line.mode = CommandLine::Mode::Export;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--silence") {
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
  if (args.size() > 1) return Invalid("the editor takes at most one sound file");
  line.soundPath = first;
  return line;
}

std::string UsageText() {
  return "usage: morvelanii [SOUND]\n"
         "       morvelanii --export SOUND [--silence DB]\n"
         "       morvelanii --write-demo FILE\n"
         "\n"
         "  SOUND                 open the editor on a WAV or Ogg Vorbis file\n"
         "  --export SOUND        write the slices of SOUND as its save file lays them out,\n"
         "                        as the M key would, without a window\n"
         "  --silence DB          silence cut for --export: 0 (off) or -24, -30, ..., -72\n"
         "                        (default -48)\n"
         "  --write-demo FILE     write the built-in demo loop as a WAV file\n"
         "  --help                show this text\n";
}

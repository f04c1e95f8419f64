/*
 * Writes and reads the text that lists a chart's stems, one path a line. Writing names each stem
 * from the project file's folder, and parsing joins relative lines back onto that folder. Parsing
 * looks only at the text, not at whether the stems exist.
 */
#include "chart/project_file.h"

#include <filesystem>

#include "base/file_system.h"
#include "base/sound_path.h"
#include "base/utf8_text.h"
#include "chart/chart_paths.h"

namespace {

bool IsUtf8(const std::string& line) {
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t size = Utf8CharacterSize(line, at);
    // A lone byte of 0x80 or more is not a character in UTF-8, so a size of 1 there marks a
    // malformed line.
    if (size == 1 && static_cast<unsigned char>(line[at]) >= 0x80) return false;
    at += size;
  }
  return true;
}

bool HasControlCharacter(const std::string& line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

std::string ProjectFileName(const std::string& firstStemPath) { return SoundPathBase(firstStemPath) + ".mvp"; }

bool IsProjectFileName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".mvp";
}

std::string ProjectFileText(const std::vector<std::string>& stemPaths, const std::string& projectPath) {
  std::string text;
  for (const std::string& path : stemPaths) text += NameFromChart(path, projectPath) + "\n";
  return text;
}

std::optional<std::vector<std::string>> ParseProjectFile(const std::string& text, const std::string& projectPath) {
  const std::filesystem::path folder = PathFromUtf8(projectPath).parent_path();
  std::vector<std::string> paths;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!IsUtf8(line) || HasControlCharacter(line)) return std::nullopt;
    const std::filesystem::path stem = PathFromUtf8(line);
    // Normalizing resolves the dots by text alone: ../a/x.wav from /songs/p becomes
    // /songs/a/x.wav.
    paths.push_back(stem.is_absolute() ? line : Utf8FromPath((folder / stem).lexically_normal()));
  }
  return paths;
}

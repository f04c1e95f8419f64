/*
 * Reads chart text one CR LF line at a time into a ReadBms, choosing what to do by how each line
 * starts. Header lines fill the plain fields, while #WAV and channel 01 lines turn two-character
 * labels into numbers with the base known at that moment, so a #BASE line has to stand above them.
 * The first line that leaves an error ends the reading, and what was read before it stays in the
 * result.
 */
#include "support/bms_reader.h"

#include <set>
#include <sstream>

namespace {

// Lower case depends on the base: 'a' is 36 in base 62, but 10, the same as 'A', in base 36.
std::optional<int> Digit(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'z') value = base == 62 ? c - 'a' + 36 : c - 'a' + 10;
  if (value < 0 || value >= base) return std::nullopt;
  return value;
}

std::optional<int> Label(const std::string& text, int base) {
  if (text.size() != 2) return std::nullopt;
  const auto high = Digit(text[0], base);
  const auto low = Digit(text[1], base);
  if (!high || !low) return std::nullopt;
  // In base 36 the label "1A" gives 1 * 36 + 10 = 46.
  return *high * base + *low;
}

void ReadNotes(ReadBms& chart, int measure, const std::string& data) {
  if (data.empty() || data.size() % 2 != 0) {
    chart.error = "odd note data: " + data;
    return;
  }
  const int divisions = static_cast<int>(data.size() / 2);
  // This does not return: the notes are still placed, on ticks rounded down, and the caller stops
  // after this line.
  if (192 % divisions != 0) chart.error = "divisions that are no whole ticks: " + data;
  for (int k = 0; k < divisions; ++k) {
    const std::string label = data.substr(static_cast<std::size_t>(k) * 2, 2);
    if (label == "00") continue;
    const auto number = Label(label, chart.base);
    if (!number) {
      chart.error = "bad label " + label;
      return;
    }
    // In measure 2 with 8 divisions, k = 3 lands on 2 * 192 + 3 * 192 / 8 = 456.
    const int tick = measure * 192 + k * 192 / divisions;
    for (auto [at, end] = chart.everyNote.equal_range(tick); at != end; ++at)
      if (at->second == *number) chart.error = "one note twice at one place";
    chart.everyNote.emplace(tick, *number);
    // A map's emplace leaves an existing key alone, so the first note at a tick stays here while
    // everyNote holds them all.
    chart.notes.emplace(tick, *number);
  }
}

// The headers that describe the chart to a player and place no note.
const std::set<std::string> DescriptiveHeaders = {"GENRE", "ARTIST", "PLAYLEVEL", "RANK", "TOTAL"};

}  // namespace

ReadBms ReadBmsText(const std::string& text) {
  ReadBms chart;
  std::size_t at = 0;
  while (at < text.size() && chart.error.empty()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      chart.error = "a line without CR LF";
      break;
    }
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    if (line.empty() || line[0] == '*') continue;
    if (line.rfind("#PLAYER ", 0) == 0) chart.player = std::stoi(line.substr(8));
    else if (line.rfind("#BPM ", 0) == 0) chart.bpm = line.substr(5);
    else if (line.rfind("#TITLE ", 0) == 0) chart.title = line.substr(7);
    else if (line.rfind("#BASE ", 0) == 0) chart.base = std::stoi(line.substr(6));
    else if (const std::size_t space = line.find(' ');
             space != std::string::npos && DescriptiveHeaders.count(line.substr(1, space - 1)) != 0)
      chart.headers[line.substr(1, space - 1)] = line.substr(space + 1);
    else if (line.rfind("#WAV", 0) == 0 && line.size() > 7 && line[6] == ' ') {
      const auto number = Label(line.substr(4, 2), chart.base);
      if (!number) chart.error = "bad #WAV label: " + line;
      else chart.wavs[*number] = line.substr(7);
    } else if (line.size() > 7 && line[0] == '#' && line[4] == '0' && line[5] == '1' && line[6] == ':') {
      ReadNotes(chart, std::stoi(line.substr(1, 3)), line.substr(7));
    } else {
      chart.error = "unknown line: " + line;
    }
  }
  return chart;
}

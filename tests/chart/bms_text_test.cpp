/*
 * Checks how WriteBmsText spreads background notes over measure lines and which numbers it can
 * spell. Each test fills a ChartContent, writes it and picks out lines by their prefix, so the
 * rest of the text is not compared. A measure is 192 ticks, and a line cuts it into equal
 * divisions of two digits each.
 */
#include "chart/bms_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines of `text` that start with `prefix`, without their line ends.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST(WriteBmsText, NotesOnOneTickTakeAsManyLinesAsThereAreOfThem) {
  const struct {
    std::vector<ChartNote> notes;
    std::vector<std::string> lines;
  } cases[] = {
      {{{0, 1}, {96, 2}}, {"#00001:0102"}},
      {{{0, 1}, {0, 2}}, {"#00001:01", "#00001:02"}},
      // Each line at its own fewest divisions; the later notes of a tick on the later lines.
      {{{0, 1}, {48, 2}, {0, 3}, {48, 4}, {48, 5}}, {"#00001:01020000", "#00001:03040000", "#00001:00050000"}},
      {{{192, 1}, {192, 2}, {0, 3}}, {"#00001:03", "#00101:01", "#00101:02"}},
  };
  // Ticks 0 and 96 halve the measure, so two divisions do (0102); a note at 48 needs four
  // (01020000).
  for (const auto& c : cases) {
    ChartContent chart;
    for (const ChartNote& note : c.notes) chart.sounds.push_back({note.wavNumber, "s.wav"});
    chart.bgmNotes = c.notes;
    EXPECT_EQ(LinesStartingWith(WriteBmsText(chart), "#00"), c.lines) << c.lines.front();
  }
}

TEST(WriteBmsText, LeavesOutWhatTwoDigitsCannotSpell) {
  ChartContent chart;
  chart.sounds = {{1, "a.wav"}, {1296, "b.wav"}};
  // 1296 is 36 × 36, one past ZZ (1295), and tick -1 lies before the chart; the one note left
  // needs a single division.
  chart.bgmNotes = {{0, 1}, {96, 1296}, {-1, 1}};
  const std::string text = WriteBmsText(chart);
  EXPECT_EQ(LinesStartingWith(text, "#WAV"), std::vector<std::string>{"#WAV01 a.wav"});
  EXPECT_EQ(LinesStartingWith(text, "#00"), std::vector<std::string>{"#00001:01"});
  chart.base = 62;
  // In base 62, 1296 is 20 × 62 + 56, the digits K and u.
  EXPECT_EQ(LinesStartingWith(WriteBmsText(chart), "#WAV"), (std::vector<std::string>{"#WAV01 a.wav", "#WAVKu b.wav"}));
}

}  // namespace

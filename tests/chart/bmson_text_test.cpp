/*
 * Checks the bmson text of a chart: its strings, the notes of each stem's channel and the bar
 * lines. The tests search the written text with exact strings and regular expressions instead of
 * parsing it, so they also fix its spacing and key order. A chart tick becomes 5 pulses, 192 ticks
 * being a bar of 960.
 */
#include "chart/bmson_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(WriteBmsonText, NamesAreJsonStringsOfTheirUtf8) {
  const struct {
    std::string name;
    std::string json;
  } cases[] = {
      {"loop", "\"loop\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"tab\there\nline\x01\x1f", "\"tab\\there\\nline\\u0001\\u001f\""},
      {"ドラム ü", "\"ドラム ü\""},
  };
  for (const auto& c : cases) {
    ChartContent chart;
    chart.title = c.name;
    chart.stems.push_back({c.name + ".wav", 0, {}});
    const std::optional<std::string> text = WriteBmsonText(chart);
    ASSERT_TRUE(text) << c.json;
    EXPECT_NE(text->find("\"title\": " + c.json + ",\n"), std::string::npos) << *text;
    // Puts the extension inside the closing quote: "loop" becomes "loop.wav".
    const std::string file = c.json.substr(0, c.json.size() - 1) + ".wav\"";
    EXPECT_NE(text->find("\"name\": " + file + ",\n"), std::string::npos) << *text;
  }
  // A byte that never occurs in UTF-8, a character cut short and an overlong form: no text at all
  // comes back, rather than a damaged name.
  for (const std::string bad : {"\xff", "a\xe3\x83", "\xc0\xaf"}) {
    ChartContent chart;
    chart.title = bad;
    EXPECT_EQ(WriteBmsonText(chart), std::nullopt);
    // The title has to be valid again, or it would hide whether the stem's name alone is refused.
    chart.title = "ok";
    chart.stems.push_back({bad, 0, {}});
    EXPECT_EQ(WriteBmsonText(chart), std::nullopt);
  }
}

// Every note of the text as (y, c).
std::vector<std::pair<long, bool>> NotesOf(const std::string& text) {
  // Matches a note only in this exact layout. One written with another x, l or spacing is passed
  // over, and shows up as a note missing from the result.
  static const std::regex note(R"re(\{"x": 0, "y": (\d+), "l": 0, "c": (true|false)\})re");
  std::vector<std::pair<long, bool>> notes;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), note); it != std::sregex_iterator(); ++it)
    notes.emplace_back(std::stol((*it)[1]), (*it)[2] == "true");
  return notes;
}

TEST(WriteBmsonText, TheSoundStartsWhenItsFirstFramePlaysAndContinuesAtEachLaterMarker) {
  using Notes = std::vector<std::pair<long, bool>>;
  // Start times are in quarter ticks of 1.25 pulses: 4 gives 5, 1 gives 1.25 and so 1, 2 gives 2.5
  // and so 3. With a start at pulse 5, the marker at tick 0 comes too early and is dropped, the
  // one at tick 1 falls on the start and adds no second note, and tick 2 continues at 10.
  const struct {
    std::int32_t startQuarterTicks;
    std::vector<std::int32_t> markers;
    Notes notes;
  } cases[] = {
      {0, {0, 1, 48, 191, 192}, {{0, false}, {5, true}, {240, true}, {955, true}, {960, true}}},
      {4, {0, 1, 2, 96}, {{5, false}, {10, true}, {480, true}}},  // one tick late: the marker there is the start
      {1, {1}, {{1, false}, {5, true}}},                          // 1.25 pulses, the nearest
      {2, {}, {{3, false}}},
      {-8, {0, 24}, {{0, false}, {120, true}}},  // a sound that starts early starts at 0
  };
  for (const auto& c : cases) {
    ChartContent chart;
    chart.stems.push_back({"s.wav", c.startQuarterTicks, c.markers});
    EXPECT_EQ(NotesOf(WriteBmsonText(chart).value()), c.notes) << c.startQuarterTicks;
  }
}

TEST(WriteBmsonText, OneChannelPerStemInOrder) {
  ChartContent chart;
  chart.stems = {{"drums.wav", 0, {96}}, {"bass.ogg", 0, {48}}};
  const std::string text = WriteBmsonText(chart).value();
  const std::size_t drums = text.find("\"name\": \"drums.wav\"");
  const std::size_t bass = text.find("\"name\": \"bass.ogg\"");
  ASSERT_NE(drums, std::string::npos);
  ASSERT_NE(bass, std::string::npos);
  EXPECT_LT(drums, bass);
  // Cutting the text at the second name separates the channels only because each name is written
  // before its notes. Marker 96 gives 480, marker 48 gives 240, and each channel has its own start
  // at 0.
  EXPECT_EQ(NotesOf(text.substr(0, bass)), (std::vector<std::pair<long, bool>>{{0, false}, {480, true}}));
  EXPECT_EQ(NotesOf(text.substr(bass)), (std::vector<std::pair<long, bool>>{{0, false}, {240, true}}));
}

TEST(WriteBmsonText, BarLinesCoverTheMusicAndEveryMarker) {
  // The last line closes the bar the music or the last marker reaches: 192 ticks end on the line
  // at 960, while 193 ticks, or a marker at 200, need 1920 too. An empty chart still has one bar.
  const struct {
    std::int32_t lengthTicks;
    std::int32_t lastMarker;
    int lines;  // bar lines at 0, 960, ...
  } cases[] = {{0, 0, 2}, {192, 0, 2}, {193, 0, 3}, {192, 200, 3}, {40 * 192, 0, 41}};
  for (const auto& c : cases) {
    ChartContent chart;
    chart.lengthTicks = c.lengthTicks;
    chart.stems.push_back({"s.wav", 0, {c.lastMarker}});
    const std::string text = WriteBmsonText(chart).value();
    std::vector<long> lines;
    // Matches objects holding y alone, so notes, which begin with x, are not counted.
    static const std::regex line(R"re(\{"y": (\d+)\})re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
      lines.push_back(std::stol((*it)[1]));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines)) << c.lengthTicks;
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], static_cast<long>(k) * 960);
  }
}

}  // namespace

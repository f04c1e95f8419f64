// Writes chart cases for the readers' test: for each case a folder with
// chart.bms (Shift_JIS, as the editor writes it), chart.bmson and
// expected.txt, the notes a player must find (read_charts.js).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/shift_jis.h"
#include "chart/bms_text.h"
#include "chart/bmson_text.h"

namespace {

struct Case {
  std::string name;
  ChartContent chart;
};

// Three stems whose notes meet on ticks, at a BPM with hundredths, with an
// odd-tick marker and one in measure 120.
Case SharedTicks() {
  Case c{"shared_ticks", {}};
  c.chart.title = "ドラムとベース";
  c.chart.bpm100 = 13333;
  c.chart.lengthTicks = 121 * 192;
  const struct {
    const char* file;
    std::int32_t startQuarterTicks;
    std::initializer_list<std::int32_t> ticks;
  } stems[] = {
      {"ドラム.wav", 4, {0, 48, 96, 191, 192, 384, 23050}},
      {"bass line.ogg", 0, {0, 48, 100, 192, 23050}},
      {"keys.wav", -3, {0, 1, 96, 192}},
  };
  std::int32_t number = 1;
  for (const auto& stem : stems) {
    ChartStem channel{stem.file, stem.startQuarterTicks, {}};
    const std::string base = std::string(stem.file).substr(0, std::string(stem.file).rfind('.'));
    int slice = 0;
    for (const std::int32_t tick : stem.ticks) {
      char file[32];
      std::snprintf(file, sizeof file, "_%03d.wav", slice++);
      c.chart.sounds.push_back({number, base + file});
      c.chart.bgmNotes.push_back({tick, number});
      channel.markerTicks.push_back(tick);
      number += 7;  // letters in both digits
    }
    c.chart.stems.push_back(std::move(channel));
  }
  return c;
}

// The highest numbers of base 36 on the last measures of the marker range,
// at the lowest BPM and the largest shift.
Case FarAndHigh() {
  Case c{"far_and_high", {}};
  c.chart.title = "far";
  c.chart.bpm100 = 3005;
  c.chart.lengthTicks = 256 * 192;
  ChartStem stem{"far.wav", 48, {}};
  std::int32_t number = 1291;  // up to ZZ
  for (const std::int32_t tick : {0, 5, 12, 191 * 192 + 7, 255 * 192 + 191}) {
    char file[32];
    std::snprintf(file, sizeof file, "far_%03d.ogg", number - 1291);
    c.chart.sounds.push_back({number, file});
    c.chart.bgmNotes.push_back({tick, number++});
    stem.markerTicks.push_back(tick);
  }
  c.chart.stems.push_back(std::move(stem));
  return c;
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string Expected(const ChartContent& chart) {
  std::string text = "bpm " + BmsBpmText(chart.bpm100) + "\nbms chart.bms\n";
  for (const ChartNote& note : chart.bgmNotes)
    for (const ChartSound& sound : chart.sounds)
      if (sound.wavNumber == note.wavNumber)
        text += "note " + std::to_string(note.tick) + " " + std::to_string(note.wavNumber) + " " + sound.fileName + "\n";
  text += "bmson chart.bmson\n";
  for (const ChartStem& stem : chart.stems) {
    text += "stem " + std::to_string(stem.startQuarterTicks) + " " + stem.fileName + "\n";
    for (const std::int32_t tick : stem.markerTicks) text += "mark " + std::to_string(tick) + "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: chart_cases FOLDER\n");
    return 2;
  }
  for (const Case& c : {SharedTicks(), FarAndHigh()}) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / c.name;
    std::filesystem::create_directories(folder);
    const std::optional<std::string> bms = Utf8ToShiftJis(WriteBmsText(c.chart));
    const std::optional<std::string> bmson = WriteBmsonText(c.chart);
    if (!bms || !bmson || !WriteText(folder / "chart.bms", *bms) || !WriteText(folder / "chart.bmson", *bmson) ||
        !WriteText(folder / "expected.txt", Expected(c.chart))) {
      std::fprintf(stderr, "chart_cases: could not write the case %s\n", c.name.c_str());
      return 1;
    }
  }
  return 0;
}

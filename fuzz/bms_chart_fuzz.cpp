// The chart of a sound with an arbitrary path (so arbitrary title and #WAV
// names), markers, numbering and BPM, as the text and as the written file:
// its Shift_JIS is well formed and holds every character once; a written
// file has CR LF only as line ends, one #WAV line per slice, and notes that
// play each slice at its tick in the fewest divisions of its measure.
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "base/byte_file.h"
#include "base/shift_jis.h"
#include "base/utf8_text.h"
#include "editor/bms_chart.h"
#include "editor/bms_export.h"
#include "fuzz_support.h"
#include "slicing/ticks.h"

namespace {

// Steps by the size of each character, which has to be at least 1 for the loop to end. The result
// is held against ShiftJisCharacters for the same text.
std::size_t CodePoints(const std::string& utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size(); at += Utf8CharacterSize(utf8, at)) ++count;
  return count;
}

// Characters in Shift_JIS bytes; fails on a byte no character starts or ends with.
std::size_t ShiftJisCharacters(const std::string& bytes) {
  std::size_t count = 0;
  // The count goes up in the loop header, so the single-byte `continue` is counted too. The walk
  // must start at the first byte, as a second byte can look like ASCII: 41 83 5C is two
  // characters, the 5C belonging to the 83.
  for (std::size_t at = 0; at < bytes.size(); ++count) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF)) {
      ++at;
      continue;
    }
    // A lead as the very last byte fails here, before at + 1 is read.
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) || at + 1 >= bytes.size())
      fuzz::Fail("a byte that starts no Shift_JIS character");
    const auto trail = static_cast<unsigned char>(bytes[at + 1]);
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) fuzz::Fail("a Shift_JIS character with a wrong second byte");
    at += 2;
  }
  return count;
}

// Upper case stands before lower case, so one table serves base 36 and base 62: 'A' is 10, 'Z' 35,
// 'a' 36 and 'z' 61. A character outside the table gives -1.
int DigitValue(char c) {
  const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const std::size_t at = digits.find(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Line ends are checked first, as the split into lines relies on them. Then the notes are rebuilt
// from the text and compared with the slices. `chart` must be the one that was written: its base62
// decides how labels are read.
void CheckWrittenChart(const std::string& bytes, const BmsChart& chart) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) fuzz::Fail("a line feed inside a line of the chart");
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
      fuzz::Fail("a carriage return inside a line of the chart");
  }
  std::size_t wavLines = 0;
  std::map<std::int32_t, std::int32_t> notes;  // tick -> number
  const int base = chart.base62 ? 62 : 36;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) fuzz::Fail("a chart whose last line has no end");
    const std::string line = bytes.substr(at, end - at);
    at = end + 2;
    if (line.rfind("#WAV", 0) == 0) ++wavLines;
    // Seven characters come before the notes: '#', three digits of measure and "01:".
    if (line.size() < 7 || line[0] != '#' || line.substr(4, 3) != "01:") continue;
    const int measure = std::stoi(line.substr(1, 3));
    const std::string data = line.substr(7);
    const auto divisions = static_cast<std::int32_t>(data.size() / 2);
    if (data.size() % 2 || TicksPerMeasure % divisions) fuzz::Fail("a measure in a division the measure has not");
    // These stay true while every note sits on a k divisible by 2, or by 3. In 01000200 the notes
    // are at 0 and 2 of 4, so `halves` survives and the line fails: 0102 says the same.
    bool halves = divisions % 2 == 0, thirds = divisions % 3 == 0;
    for (std::int32_t k = 0; k < divisions; ++k) {
      const std::string label = data.substr(static_cast<std::size_t>(k) * 2, 2);
      if (label == "00") continue;
      halves = halves && k % 2 == 0;
      thirds = thirds && k % 3 == 0;
      // In #00201:00010002 there are four divisions, so 01 falls a quarter into measure 2 and 02
      // three quarters.
      notes[measure * TicksPerMeasure + k * (TicksPerMeasure / divisions)] =
          DigitValue(label[0]) * base + DigitValue(label[1]);
    }
    if (halves || thirds) fuzz::Fail("a measure in more divisions than its notes need");
  }
  if (wavLines != chart.slices.size()) fuzz::Fail("not one #WAV line per slice");
  std::map<std::int32_t, std::int32_t> placed;
  for (const BmsSlice& slice : chart.slices) placed[slice.tick] = slice.wavNumber;
  // Comparing whole maps catches a missing note, an extra one and a wrong number at a right tick.
  if (notes != placed) fuzz::Fail("notes other than the slices at their ticks");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  fuzz::Headless h;
  h.editor.ffNumbering = data[0] & 1;
  h.editor.output.format = static_cast<OutputFormat>(data[0] >> 1 & 3);
  h.editor.startNumber = 1 + (data[1] | data[2] << 8) % 1295;
  // Hundredths of a BPM, from 30.00 to 2651.40 in steps of 0.04. Bytes CA 08 read low byte first
  // as 2250, which gives 12000, or 120.00.
  const int bpm100 = 3000 + (data[3] | data[4] << 8) * 4;
  h.editor.layout.bpmWhole = bpm100 / 100;
  h.editor.layout.bpmHundredths = bpm100 % 100;
  std::size_t at = 5;
  std::string path;
  while (at < size && data[at] != 0) path.push_back(static_cast<char>(data[at++]));
  // Steps over the NUL, then takes byte pairs; an odd last byte is ignored, and a path without a
  // NUL leaves no markers.
  for (++at; at + 1 < size; at += 2) h.editor.layout.markers[(data[at] | data[at + 1] << 8) % MarkerCount] = 1;
  auto sound = std::make_shared<SoundClip>(MakeEmptySound(1000, 8000, 16, 1));
  sound->path = path;
  h.editor.sound = sound;
  // The editor has to settle on the sound, BPM and markers set above before ChartOf reads it.
  h.Frame();

  BmsChart chart = ChartOf(h.editor);
  chart.base62 = (data[0] & 8) && NeedsBase62(chart);
  const std::string text = BmsChartText(chart);
  if (const std::optional<std::string> shiftJis = Utf8ToShiftJis(text))
    if (ShiftJisCharacters(*shiftJis) != CodePoints(text)) fuzz::Fail("characters lost or made in Shift_JIS");
  const std::string file = (fuzz::ScratchFolder() / "chart.bms").string();
  // Every input uses the same file name, so a chart left by an earlier one would pass for this
  // one's.
  RemoveFileOnly(file);
  if (WriteBmsChart(chart, file).error != BmsWriteError::None) return 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) fuzz::Fail("a chart written and not there");
  CheckWrittenChart(std::string(std::istreambuf_iterator<char>(in), {}), chart);
  return 0;
}

/*
 * Turns the editor's markers into lines of object data text and back, and moves that text through
 * the clipboard. Writing walks the marker array in position order beside the slice plan, so a
 * marker at a slice's start gets that slice's number. Reading recovers positions alone and drops
 * the numbers. The text builder and the parser never touch the clipboard; the two key functions
 * add that and the notices.
 */
#include "editor/object_data.h"

#include <algorithm>
#include <cstdio>

#include "base/format_text.h"
#include "editor/bms_chart.h"
#include "editor/editor_plan.h"

namespace {

// "101", eight position digits, a one-digit number and CR LF: 3 + 8 + 1 + 2 = 14. It just sizes a
// reserve, so longer numbers do no harm.
constexpr std::size_t kTypicalLineLength = 14;

void AppendLine(std::string& text, std::int32_t position, std::int32_t number) {
  // The longest line needs 3 + 11 + 11 + 2 characters and the final zero, 28 bytes, so nothing is
  // cut off.
  char line[40];
  std::snprintf(line, sizeof line, "101%08d%d\r\n", position, number);
  text += line;
}

// One line per marker: a slice's shared number, and for markers past the
// sound's end numbers counted on after the slices.
struct ObjectLines {
  std::string text;
  std::int32_t highest = 0;
  int count = 0;
};

ObjectLines LinesOf(const SliceEditor& editor) {
  const SlicePlan plan = PlanOf(editor);
  ObjectLines lines;
  lines.text = ObjectDataHeader;
  lines.text.reserve(ObjectDataHeader.size() + 64 * kTypicalLineLength);
  std::size_t k = 0;
  std::int32_t next = plan.firstNumber;
  // The end position is never an object: no slice starts there.
  for (std::int32_t position = 0; position < MarkerEnd; ++position) {
    if (editor.layout.markers[position] == 0) continue;
    std::int32_t number = next;
    // k moves on a match alone, so the plan's slices must be in ascending tick order.
    if (k < plan.slices.size() && plan.slices[k].tick == position) {
      number = plan.slices[k].sharedNumber;
      // The count goes on from the slice's own wavNumber, not from the shared number written in
      // its line.
      next = plan.numbering.Next(plan.slices[k].wavNumber);
      ++k;
    } else {
      next = plan.numbering.Next(next);
    }
    AppendLine(lines.text, position, number);
    ++lines.count;
    lines.highest = std::max(lines.highest, number);
  }
  return lines;
}

}  // namespace

std::string ObjectDataText(const SliceEditor& editor) { return LinesOf(editor).text; }

ObjectDataImport ParseObjectData(const std::string& clipboardText, std::int32_t lengthTicks) {
  const std::string text = clipboardText.substr(0, clipboardText.find('\0'));
  ObjectDataImport result;
  // A mismatch is just reported: the loop below still skips the header's length and reads what
  // follows. Text shorter than the header gives no markers.
  result.headerMatches = text.compare(0, ObjectDataHeader.size(), ObjectDataHeader) == 0;

  std::int64_t position = 0;
  int column = 0;
  for (std::size_t i = ObjectDataHeader.size(); i < text.size(); ++i) {
    const char c = text[i];
    ++column;
    if (c == '\n') {
      // "101000001925" gives columns 4 to 11 as 00000192, so marker 192 is set and the trailing 5
      // is ignored. The range test comes first because odd characters can make the position
      // negative. A last line without a line feed is dropped.
      if (InMarkerRange(position) && position < lengthTicks) result.markers[position] = 1;
      position = 0;
      column = 0;
    } else if (column >= 4 && column <= 11) {
      // Whatever stands in the digit columns counts, digit or not.
      position = position * 10 + (static_cast<signed char>(c) - '0');
    }
  }
  return result;
}

int WriteObjectData(const SliceEditor& editor, EditorServices& services) {
  const ObjectLines lines = LinesOf(editor);
  if (services.clipboard != nullptr) services.clipboard->SetText(lines.text);
  const std::int32_t last = lines.highest;
  // The text is already on the clipboard in full; this is a warning, not a refusal.
  if (last > HighestBmsNumber(false))
    services.Tell(FormatText("WAV番号がZZを超えています（最後の番号：%d）。\n"
                             "36進数のBMSプレイヤーでは番号が重なります。",
                             last));
  return lines.count;
}

void ReadObjectData(SliceEditor& editor, EditorServices& services) {
  // Cleared before the clipboard is read, so an empty clipboard leaves no markers from the old
  // layout.
  editor.layout.markers.fill(0);
  Clipboard* clipboard = services.clipboard;
  const std::optional<std::string> text = clipboard != nullptr ? clipboard->GetText() : std::nullopt;
  if (!text) {
    services.Tell("オブジェデータ空っぽいです。");
    return;
  }
  const ObjectDataImport import = ParseObjectData(*text, editor.lengthTicks);
  if (!import.headerMatches) services.Tell("オブジェデータじゃないっぽいです。");
  editor.layout.markers = import.markers;
}

#include "editor/object_data.h"

#include <algorithm>
#include <cstdio>

#include "base/format_text.h"
#include "editor/bms_chart.h"
#include "editor/slice_export.h"
#include "slicing/slice_frames.h"

namespace {

constexpr std::size_t kTypicalLineLength = 14;

void AppendLine(std::string& text, std::int32_t position, std::int32_t number) {
  char line[40];
  std::snprintf(line, sizeof line, "101%08d%d\r\n", position, number);
  text += line;
}

}  // namespace

std::int32_t SkipPastF(std::int32_t number) { return number % 36 == 16 ? number + 20 : number; }

std::int32_t FirstWavNumber(const SliceEditor& editor) {
  return editor.ffNumbering ? SkipPastF(editor.startNumber) : editor.startNumber;
}

std::int32_t NextWavNumber(const SliceEditor& editor, std::int32_t number) {
  return editor.ffNumbering ? SkipPastF(number + 1) : number + 1;
}

std::vector<std::int32_t> SliceWavNumbers(const SliceEditor& editor, const std::vector<std::int32_t>& shares) {
  std::vector<std::int32_t> numbers;
  numbers.reserve(shares.size());
  std::int32_t number = FirstWavNumber(editor);
  for (const std::int32_t shared : shares) {
    numbers.push_back(shared >= 0 && static_cast<std::size_t>(shared) < numbers.size() ? numbers[shared] : number);
    number = NextWavNumber(editor, number);
  }
  return numbers;
}

namespace {

// The number of each object of the text, in order. Without sharing every
// marker counts on from the last; with it, a marker where a slice starts
// takes that slice's number.
std::vector<std::int32_t> ObjectNumbers(const SliceEditor& editor) {
  std::vector<std::int32_t> sliceNumbers;
  std::vector<std::int32_t> sliceTicks;
  if (editor.shareDuplicates && editor.sound) {
    sliceNumbers = SliceWavNumbers(editor, SliceSharesOf(editor));
    sliceTicks = {0};
    for (const std::int32_t tick : SliceBoundaries(editor.layout.markers, editor.lengthTicks)) sliceTicks.push_back(tick);
  }
  std::vector<std::int32_t> numbers;
  std::size_t slice = 0;
  std::int32_t number = FirstWavNumber(editor);
  // The end position is never an object: no slice starts there.
  for (std::int32_t position = 0; position < MarkerEnd; ++position) {
    if (editor.layout.markers[position] == 0) continue;
    while (slice < sliceTicks.size() && sliceTicks[slice] < position) ++slice;
    const bool startsSlice = slice < sliceTicks.size() && sliceTicks[slice] == position && slice < sliceNumbers.size();
    numbers.push_back(startsSlice ? sliceNumbers[slice] : number);
    number = NextWavNumber(editor, number);
  }
  return numbers;
}

std::string TextOf(const SliceEditor& editor, const std::vector<std::int32_t>& numbers) {
  std::string text(ObjectDataHeader);
  text.reserve(ObjectDataHeader.size() + 64 * kTypicalLineLength);
  std::size_t object = 0;
  for (std::int32_t position = 0; position < MarkerEnd; ++position)
    if (editor.layout.markers[position] != 0) AppendLine(text, position, numbers[object++]);
  return text;
}

}  // namespace

std::string ObjectDataText(const SliceEditor& editor) { return TextOf(editor, ObjectNumbers(editor)); }

ObjectDataImport ParseObjectData(const std::string& clipboardText, std::int32_t lengthTicks) {
  const std::string text = clipboardText.substr(0, clipboardText.find('\0'));
  ObjectDataImport result;
  result.headerMatches = text.compare(0, ObjectDataHeader.size(), ObjectDataHeader) == 0;

  std::int64_t position = 0;
  int column = 0;
  for (std::size_t i = ObjectDataHeader.size(); i < text.size(); ++i) {
    const char c = text[i];
    ++column;
    if (c == '\n') {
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

void WriteObjectData(const SliceEditor& editor, EditorServices& services) {
  const std::vector<std::int32_t> numbers = ObjectNumbers(editor);
  if (services.clipboard != nullptr) services.clipboard->SetText(TextOf(editor, numbers));
  const std::int32_t last = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
  if (last > HighestBmsNumber(false))
    services.Tell(FormatText("WAV番号がZZを超えています（最後の番号：%d）。\n"
                             "36進数のBMSプレイヤーでは番号が重なります。",
                             last));
}

void ReadObjectData(SliceEditor& editor, EditorServices& services) {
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

/*
 * Checks the text that carries slice markers between the editor and the clipboard, in both
 * directions. Export is compared as exact text: a header line, then for each marker "101", the
 * tick in eight digits and a WAV number that counts up from the editor's start number. Import is
 * checked by the ticks it marks, since it ignores the prefix and the number. The first tests call
 * the two text functions alone, the next ones add a session's clipboard and dialogs, and the last
 * drives both ways by key, where a frame also marks position 0 again.
 */
#include "editor/object_data.h"

#include <gtest/gtest.h>

#include "support/marked_ticks.h"
#include "support/session.h"

namespace {

// Counts 35 bytes with its line ending. NumbersIn starts reading at this length, so it needs text
// that begins with exactly this header.
const std::string kHeader = "BMSE ClipBoard Object Data Format\r\n";
const std::string kEmptyNotice = "オブジェデータ空っぽいです。";
const std::string kNotObjectDataNotice = "オブジェデータじゃないっぽいです。";

// The WAV numbers of the exported lines, in order.
std::vector<int> NumbersIn(const std::string& text) {
  std::vector<int> numbers;
  std::size_t at = kHeader.size();
  while (at < text.size()) {
    // Every exported line must end in CR LF. Its number starts at column 11, after three prefix
    // and eight position columns, so "101000000962" gives position 96 and number 2.
    const std::size_t end = text.find("\r\n", at);
    numbers.push_back(std::stoi(text.substr(at + 11, end - at - 11)));
    at = end + 2;
  }
  return numbers;
}

SliceEditor EditorWithMarkers(std::initializer_list<int> positions) {
  SliceEditor editor;
  // No frame runs on this editor, so position 0 is marked only if the list contains it.
  for (int p : positions) editor.layout.markers[p] = 1;
  return editor;
}

TEST(ObjectDataText, TheExampleText) {
  const std::string text = ObjectDataText(EditorWithMarkers({0, 96, 192}));
  EXPECT_EQ(text, kHeader + "101000000001\r\n101000000962\r\n101000001923\r\n");
  // 35 header bytes and three lines of 12 characters plus CR LF: 35 + 3 × 14 = 77.
  EXPECT_EQ(text.size(), 77u);
}

TEST(ObjectDataText, Numbering) {
  struct Case {
    std::int32_t startNumber;
    bool ffNumbering;
    std::vector<int> numbers;
  };
  // With ffNumbering on, only numbers whose base-36 digits are 0 to F are used. 15 is 0F and the
  // next such number is 10, which is 36; a start at 16 (0G) moves up to 36 too, and 51 (1F) is
  // followed by 72 (20). With it off the numbers simply count on, even past 1295, which is ZZ.
  const Case cases[] = {
      {15, true, {15, 36, 37, 38}},
      {16, true, {36, 37, 38, 39}},
      {50, true, {50, 51, 72, 73}},
      {1295, false, {1295, 1296, 1297, 1298}},
      {15, false, {15, 16, 17, 18}},
  };
  for (const Case& c : cases) {
    SliceEditor editor = EditorWithMarkers({0, 48, 96, 144});
    editor.startNumber = c.startNumber;
    editor.ffNumbering = c.ffNumbering;
    EXPECT_EQ(NumbersIn(ObjectDataText(editor)), c.numbers) << c.startNumber << " ff " << c.ffNumbering;
  }
}

TEST(ObjectDataText, TheEndPositionIsNeverWritten) {
  // 49151 is the last position that is written. The marker at 49152 gets no line and uses up no
  // number. Import differs here: it accepts 49152 if the sound is long enough.
  const std::string text = ObjectDataText(EditorWithMarkers({0, 49151, 49152}));
  EXPECT_EQ(text, kHeader + "101000000001\r\n101000491512\r\n");
}

TEST(ObjectDataText, SevenHundredMarkersAreAllExported) {
  SliceEditor editor;
  for (int i = 0; i < 700; ++i) editor.layout.markers[i * 48] = 1;
  const std::string text = ObjectDataText(editor);
  // Numbers grow from one to three digits, so the text is 35 + 9 × 14 + 90 × 15 + 601 × 16 = 11127
  // bytes. A fixed buffer of 10000 bytes would cut it.
  EXPECT_GT(text.size(), 10000u);
  const std::vector<int> numbers = NumbersIn(text);
  ASSERT_EQ(numbers.size(), 700u);
  EXPECT_EQ(numbers.back(), 700);
  EXPECT_NE(text.find("\r\n10100033552700\r\n"), std::string::npos);  // 699 × 48 = 33552
}

TEST(ParseObjectData, ReadsColumnsThreeToTenOfTerminatedLines) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t lengthTicks;
    bool headerMatches;
    std::vector<int> markers;
  };
  // A tick is kept when it is at least 0, below lengthTicks and at most 49152. That is why length
  // 193 keeps the marker at 192 and length 192 drops it. The first line is skipped whatever it
  // says; it only decides headerMatches.
  const Case cases[] = {
      {"example", kHeader + "101000000001\r\n101000000962\r\n101000001923\r\n", 193, true, {0, 96, 192}},
      {"longer sound cut to a shorter one", kHeader + "101000000001\r\n101000000962\r\n101000001923\r\n", 192, true,
       {0, 96}},
      {"no sound keeps nothing", kHeader + "101000000001\r\n101000000962\r\n", 0, true, {}},
      {"unterminated last line dropped", kHeader + "101000000001\r\n101000000962", 1000, true, {0}},
      {"other header still read", "hello world, this is not the right header\r\n101000000482\r\n", 1000, false, {48}},
      {"prefix and number are not checked", kHeader + "ZZZ00000150whatever\r\n", 1000, true, {150}},
      {"line feed alone ends a line", kHeader + "10100000007ZZ\n", 1000, true, {7}},
      {"end position kept when the sound is longer", kHeader + "101000491521\r\n", 60000, true, {49152}},
      {"past the end position dropped", kHeader + "101000491531\r\n101999999991\r\n", 2000000000, true, {}},
      {"non-digits count as they are", kHeader + "101000000/0\r\n", 1000, true, {}},  // '/' gives -1 → -10
      {"short text", "BMSE", 1000, false, {}},
      {"text after a zero byte ignored", kHeader + "101000000051\r\n" + std::string(1, '\0') + "101000000061\r\n", 1000,
       true, {5}},
  };
  for (const Case& c : cases) {
    const ObjectDataImport import = ParseObjectData(c.text, c.lengthTicks);
    EXPECT_EQ(import.headerMatches, c.headerMatches) << c.name;
    EXPECT_EQ(MarkedTicks(import.markers), c.markers) << c.name;
  }
}

TEST(ObjectDataClipboard, ExportReplacesTheClipboardAndImportReadsItBack) {
  Session session;
  session.LoadSound(SoundLastingTicks(960));
  SliceEditor& editor = session.Editor();
  editor.lengthTicks = 960;
  editor.layout.markers[0] = editor.layout.markers[96] = editor.layout.markers[192] = 1;
  session.clipboard.text = "something else";
  // The copy shows later that exporting changes no markers and that importing restores them
  // without touching the start number.
  const SliceEditor before = editor;
  WriteObjectData(editor, session.Services());
  EXPECT_EQ(session.clipboard.text, kHeader + "101000000001\r\n101000000962\r\n101000001923\r\n");
  EXPECT_EQ(editor.layout.markers, before.layout.markers);

  editor.layout.markers.fill(0);
  // A marker absent from the clipboard. It must be gone after the import, which replaces the
  // layout's markers and does not add to them.
  editor.layout.markers[500] = 1;
  ReadObjectData(editor, session.Services());
  EXPECT_TRUE(session.dialogs.shown.empty());
  EXPECT_EQ(editor.layout.markers, before.layout.markers);
  EXPECT_EQ(editor.startNumber, before.startNumber);
}

TEST(ObjectDataClipboard, EmptyClipboardClearsTheMarkersAndSaysSo) {
  Session session;
  SliceEditor& editor = session.Editor();
  editor.lengthTicks = 960;
  editor.layout.markers[0] = editor.layout.markers[96] = 1;
  // The clipboard was never filled, so the import has no lines to read. The markers set above are
  // still cleared, and one notice tells the user.
  ReadObjectData(editor, session.Services());
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text, kEmptyNotice);
  EXPECT_EQ(session.dialogs.shown[0].title, "info.");
  for (std::uint8_t marker : editor.layout.markers) ASSERT_EQ(marker, 0);
}

TEST(ObjectDataClipboard, WrongHeaderWarnsAndStillReads) {
  Session session;
  SliceEditor& editor = session.Editor();
  editor.lengthTicks = 960;
  // This first line is as long as the right header, "!" and LF standing where CR LF would be, so a
  // check of length alone would accept it. The data line after it still gives position 96.
  session.clipboard.text = "BMSE ClipBoard Object Data Format!\n101000000961\r\n";
  ReadObjectData(editor, session.Services());
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text, kNotObjectDataNotice);
  EXPECT_EQ(session.dialogs.shown[0].title, "info.");
  EXPECT_EQ(editor.layout.markers[96], 1);
}

TEST(ObjectDataClipboard, EmptyImportLeavesOnlyPositionZeroAfterAFrame) {
  Session session;
  session.LoadSound(SoundLastingTicks(960));
  // This frame comes before the marker is set, so the import alone is responsible for clearing 96.
  // The frame after the import then marks position 0 again.
  session.Frames(1);
  session.Editor().layout.markers[96] = 1;
  ReadObjectData(session.Editor(), session.Services());
  session.Frames(1);
  EXPECT_EQ(session.Editor().layout.markers[0], 1);
  EXPECT_EQ(session.Editor().layout.markers[96], 0);
}

}  // namespace

namespace {

TEST(ObjectDataKeys, VExportsAndBImportsInRealFrames) {
  Session session;
  session.LoadSound(SoundLastingTicks(960));
  session.Frames(1);
  session.Editor().layout.markers[96] = 1;
  // The answer is set before the key, because the export has already happened when Tap returns.
  session.Answer(true);
  session.Tap(key::V);
  EXPECT_EQ(session.clipboard.text, kHeader + "101000000001\r\n101000000962\r\n");

  // Holds only position 192, so the result shows that 96 was removed and that 0 came from the
  // frame and not from the text.
  session.clipboard.text = kHeader + "101000001921\r\n";
  session.Answer(true);
  session.Tap(key::B);
  EXPECT_EQ(session.Editor().layout.markers[96], 0);
  EXPECT_EQ(session.Editor().layout.markers[192], 1);
  EXPECT_EQ(session.Editor().layout.markers[0], 1) << "position 0 is set again by the frame";
}

}  // namespace

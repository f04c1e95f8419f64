/*
 * Works with several sounds opened together as stems: moving between them, numbering their notes,
 * exporting them as one chart, undoing, adding a sound and keeping the set in a project file. The
 * fixture writes three sounds, drops them in one go and so starts each test on the first. The stem
 * on screen supplies the editor's sound, layout and history, while the start number belongs to the
 * whole chart. Exports take their name and BPM from the first stem, whichever one is shown.
 * Expected numbers follow from the fixture's slices: three for drums, two for bass, one for keys.
 */
#include "editor/stems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/object_data.h"
#include "editor/save_file.h"
#include "fixtures/wav_fixtures.h"
#include "support/bms_reader.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Seconds of 16-bit mono silence at 12 kHz: 96 ticks a second at 120 BPM.
std::vector<std::uint8_t> Wav(int seconds) { return CanonicalWav(1, 12000, 16, std::vector<std::uint8_t>(24000 * seconds, 0)); }

// Sets only the ticks it is given. The tests leave 0 out of the save files they write and expect
// it in the loaded layout, where the first slice begins.
SliceLayout LayoutWith(std::initializer_list<int> ticks, std::int32_t bpmWhole = 120, std::int32_t shift = -4) {
  SliceLayout layout;
  layout.bpmWhole = bpmWhole;
  layout.shift = shift;
  for (int tick : ticks) layout.markers[tick] = 1;
  return layout;
}

// Sounds in a fresh folder, each with a save file when it is given a layout.
struct StemFolder {
  fs::path folder = FreshTestFolder();

  std::string Sound(const std::string& name, int seconds, const std::optional<SliceLayout>& layout) {
    const fs::path path = folder / name;
    WriteFileBytes(path, Wav(seconds));
    // The name comes from SaveFileName, so the file lies where the editor looks for the sound's
    // layout.
    if (layout) WriteFileBytes(SaveFileName(path.string()), SaveFileBytes(*layout));
    return path.string();
  }
};

// Reads the object number out of each line after the header, skipping the 11 characters in front
// of it. Every line, the last included, must end in CR LF, because the loop steps from one line
// end to the next.
std::vector<int> ClipboardNumbers(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t at = ObjectDataHeader.size(); at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    numbers.push_back(std::stoi(text.substr(at + 11, end - at - 11)));
    at = end + 2;
  }
  return numbers;
}

// Three stems in the order of the drop, with drums on screen. Keys gets no save file, which lets
// the tests see what a stem without a layout of its own takes over.
struct StemSession : testing::Test {
  StemFolder files;
  Session session;
  std::string drums, bass, keys;

  void SetUp() override {
    // Two seconds at 140 BPM are 224 ticks, so the markers at 48 and 96 lie inside the sound and
    // make three slices with the one at 0.
    drums = files.Sound("drums.wav", 2, LayoutWith({48, 96}, 140, 0));
    bass = files.Sound("bass.wav", 2, LayoutWith({24}, 140, 0));
    keys = files.Sound("keys.wav", 1, std::nullopt);
    session.Drop({drums, bass, keys});
    session.Frames(1);
  }
  const SliceEditor& Editor() const { return session.Editor(); }
};

TEST_F(StemSession, PageDownAndPageUpGoFromStemToStemEachWithItsOwnLayout) {
  ASSERT_EQ(Editor().stems.Count(), 3);
  EXPECT_EQ(Editor().sound->path, drums);
  EXPECT_TRUE(Editor().layout == LayoutWith({0, 48, 96}, 140, 0)) << "its save file's layout";
  session.Tap(key::PageUp);
  EXPECT_EQ(Editor().sound->path, drums) << "no stem before the first";

  session.Tap(key::PageDown);
  EXPECT_EQ(Editor().stems.current, 1);
  EXPECT_EQ(Editor().sound->path, bass);
  EXPECT_TRUE(Editor().layout == LayoutWith({0, 24}, 140, 0));
  EXPECT_TRUE(Editor().savedDataExists);

  session.Tap(key::PageDown);
  EXPECT_EQ(Editor().sound->path, keys);
  EXPECT_FALSE(Editor().savedDataExists);
  EXPECT_EQ(Editor().layout.Bpm100(), 14000) << "without a save file: the BPM of the stem before";
  // Both save files were written with shift 0, not with the helper's default of -4, so the value
  // here comes from the stem before.
  EXPECT_EQ(Editor().layout.shift, 0) << "and its shift";
  EXPECT_EQ(Editor().lengthTicks, 112) << "one second at 140 BPM";
  session.Tap(key::PageDown);
  EXPECT_EQ(Editor().sound->path, keys) << "no stem after the last";

  session.Tap(key::PageUp);
  session.Tap(key::PageUp);
  EXPECT_EQ(Editor().sound->path, drums);
  EXPECT_TRUE(Editor().layout == LayoutWith({0, 48, 96}, 140, 0));
}

TEST_F(StemSession, VNumbersAStemsNotesOnAfterTheStemsBeforeAndLWritesThemAll) {
  session.Tap(key::PageDown);  // bass: its two notes come after drums' three
  session.Answer(true);
  session.Tap(key::V);
  ASSERT_TRUE(session.clipboard.text);
  // Numbering starts at 1 here: drums takes 1 to 3 without being copied itself, and bass goes on
  // with 4 and 5.
  EXPECT_EQ(ClipboardNumbers(*session.clipboard.text), (std::vector<int>{4, 5}));

  session.Tap(key::PageUp);  // S raises the first stem's start number
  session.Tap(key::S);
  session.Tap(key::S);
  ASSERT_EQ(Editor().startNumber, 3);
  session.Tap(key::PageDown);
  session.Answer(true);
  session.Tap(key::V);
  // From a start of 3, drums takes 3 to 5, which leaves 6 and 7 for bass.
  EXPECT_EQ(ClipboardNumbers(*session.clipboard.text), (std::vector<int>{6, 7})) << "on after drums' new numbers";
  EXPECT_EQ(Editor().startNumber, 3) << "the chart's start number, shown on every stem";
  // A lowers the start to 2, so drums takes 2 to 4 and bass gets 5 and 6. The S further down
  // brings it back to 3, from which the chart is numbered.
  session.Tap(key::A);  // on bass: the chart's start again
  session.Answer(true);
  session.Tap(key::V);
  EXPECT_EQ(ClipboardNumbers(*session.clipboard.text), (std::vector<int>{5, 6}));
  session.Tap(key::S);

  session.Answer(true);
  session.Tap(key::L);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(files.folder / "drums.bms");
  const ReadBms read = ReadBmsText(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.title, "drums") << "named after the first stem";
  EXPECT_EQ(read.wavs, (std::map<int, std::string>{{3, "drums_000.wav"},
                                                   {4, "drums_001.wav"},
                                                   {5, "drums_002.wav"},
                                                   {6, "bass_000.wav"},
                                                   {7, "bass_001.wav"},
                                                   {8, "keys_000.wav"}}));
  // Ticks map to object numbers: all three stems begin at 0, bass cuts at 24, drums at 48 and 96.
  // A multimap compares entries of one key in the order they went in, so the notes at 0 must be
  // read as 3, 6, 8.
  EXPECT_EQ(read.everyNote, (std::multimap<int, int>{{0, 3}, {0, 6}, {0, 8}, {24, 7}, {48, 4}, {96, 5}}));
}

TEST_F(StemSession, JWritesOneBmsonWithASoundChannelPerStem) {
  session.Tap(key::PageDown);
  session.Answer(true);
  session.Tap(key::J);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(files.folder / "drums.bmson");
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t drumsAt = text.find("\"name\": \"drums.wav\"");
  const std::size_t bassAt = text.find("\"name\": \"bass.wav\"");
  const std::size_t keysAt = text.find("\"name\": \"keys.wav\"");
  // A search that fails gives npos, the largest value there is. With keys found, the two
  // comparisons below can only hold if drums and bass were found as well.
  ASSERT_NE(keysAt, std::string::npos) << text;
  EXPECT_LT(drumsAt, bassAt) << "in the stems' order";
  EXPECT_LT(bassAt, keysAt);
  EXPECT_FALSE(fs::exists(files.folder / "bass.bmson")) << "named after the first stem";
}

// L and J write the first stem's BPM; a stem at another is said with the news.
TEST_F(StemSession, LAndJSayAStemAtAnotherBpmThanTheFirst) {
  const std::string differ = "ステムのBPMが揃っていません（bass.wav：BPM 141.00）。\n譜面は最初のステムのBPM 140.00 で書き出しました。";
  for (const int key : {key::L, key::J}) {
    // The first round, with all stems at one BPM, shows that the warning stays away and also
    // leaves the charts that the second round writes over.
    session.Answer(true);
    session.Tap(key);
    ASSERT_FALSE(session.dialogs.shown.empty());
    EXPECT_EQ(session.dialogs.shown.back().text.find("BPMが揃っていません"), std::string::npos) << "all at 140 BPM";
  }
  session.Tap(key::PageDown);
  session.Tap(key::Digit2);  // bass: 141 BPM
  for (const int key : {key::L, key::J}) {
    session.Answer(true);
    session.Answer(true);  // over the chart written above
    session.Tap(key);
    ASSERT_FALSE(session.dialogs.shown.empty());
    const std::string& notice = session.dialogs.shown.back().text;
    // Compares only the end of the notice, since the news of the export stands before it. The
    // minimum keeps the start of substr in range when the notice is shorter than the expected
    // text.
    EXPECT_EQ(notice.substr(notice.size() - std::min(notice.size(), differ.size())), differ) << notice;
  }
}

TEST_F(StemSession, EachStemUndoesItsOwnSteps) {
  session.Tap(key::Digit2);  // drums: 141 BPM
  ASSERT_EQ(Editor().layout.bpmWhole, 141);
  session.Tap(key::PageDown);
  EXPECT_EQ(Editor().layout.bpmWhole, 140) << "bass keeps its own";
  // Two separate taps make two undo steps, taken back one at a time below: 138, 139, 140.
  session.Tap(key::Digit1);
  session.Tap(key::Digit1);  // bass: 139, then 138
  ASSERT_EQ(Editor().layout.bpmWhole, 138);

  session.Press(key::LeftCtrl);
  session.Tap(key::Z);
  EXPECT_EQ(Editor().layout.bpmWhole, 139);
  session.Tap(key::Z);
  EXPECT_EQ(Editor().layout.bpmWhole, 140);
  session.Tap(key::Z);
  EXPECT_EQ(Editor().layout.bpmWhole, 140) << "bass has no more steps; going to it was none";
  EXPECT_EQ(Editor().sound->path, bass);
  // Ctrl is let go, and a frame run, before PageUp, so that the key arrives without the modifier.
  session.Release(key::LeftCtrl);
  session.Frames(1);

  session.Tap(key::PageUp);
  // Drums comes back with the BPM it was left at, and its undo history has outlived the visit to
  // bass.
  EXPECT_EQ(Editor().layout.bpmWhole, 141);
  session.Press(key::LeftCtrl);
  session.Tap(key::Z);
  EXPECT_EQ(Editor().layout.bpmWhole, 140) << "drums' own step";
  session.Tap(key::Y);
  EXPECT_EQ(Editor().layout.bpmWhole, 141);
}

TEST_F(StemSession, ASoundDroppedOnStemsIsAddedOrOpenedAlone) {
  const std::string vocals = files.Sound("vocals.wav", 1, std::nullopt);
  // A sound dropped while stems are open brings up a question: yes adds it at the end, no closes
  // the stems and opens it alone.
  session.Answer(true);
  session.Drop({vocals});
  session.Frames(1);
  ASSERT_EQ(Editor().stems.Count(), 4);
  EXPECT_EQ(Editor().stems.current, 3) << "the new stem is shown";
  EXPECT_EQ(Editor().sound->path, vocals);
  EXPECT_EQ(Editor().layout.Bpm100(), 14000) << "the BPM of keys, the stem before, which had drums'";

  session.Answer(false);
  session.Drop({drums});
  session.Frames(1);
  EXPECT_FALSE(Editor().stems.Open()) << "opened alone";
  EXPECT_EQ(Editor().sound->path, drums);
  // With no stems open, PageDown has nowhere to go and the sound stays.
  session.Tap(key::PageDown);
  EXPECT_EQ(Editor().sound->path, drums);
}

TEST_F(StemSession, TKeepsTheStemsInAProjectFileThatOpensThemAgain) {
  session.Answer(true);
  session.Answer(true);  // over drums' save file
  session.Tap(key::T);
  const fs::path project = files.folder / "drums.mvp";
  const std::vector<std::uint8_t> bytes = ReadFileBytes(project);
  // One bare file name per line, in the stems' order. Reopening finds them in the project's own
  // folder, so sounds and project have to stay together.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "drums.wav\nbass.wav\nkeys.wav\n");

  // A new session knows nothing of the stems, so whatever it shows was read from the project file.
  Session again;
  again.Drop({project.string()});
  again.Frames(1);
  ASSERT_EQ(again.Editor().stems.Count(), 3);
  // As paths: Windows writes the folder's separators its own way.
  EXPECT_EQ(fs::path(again.Editor().sound->path), files.folder / "drums.wav");
  again.Tap(key::PageDown);
  EXPECT_EQ(fs::path(again.Editor().sound->path), files.folder / "bass.wav");
}

TEST(Stems, OneSoundAloneOpensNoStemsAndAProjectThatNamesNoneChangesNothing) {
  StemFolder files;
  const std::string loop = files.Sound("loop.wav", 1, LayoutWith({48}));
  Session session;
  session.Drop({loop});
  session.Frames(1);
  EXPECT_FALSE(session.Editor().stems.Open());
  EXPECT_EQ(session.Editor().layout.markers[48], 0) << "a sound alone keeps the layout on screen, as before";

  // A project holding just a line end names no sound. It is refused with a notice that names it,
  // and the open sound stays.
  WriteFileBytes(files.folder / "empty.mvp", {'\n'});
  session.Drop({(files.folder / "empty.mvp").string()});
  session.Frames(1);
  EXPECT_EQ(session.Editor().sound->path, loop);
  ASSERT_FALSE(session.dialogs.shown.empty());
  EXPECT_NE(session.dialogs.shown.back().text.find("empty.mvp"), std::string::npos);
}

}  // namespace

/*
 * Checks the chart text a sliced sound is exported as, and the L key that writes it to a file. The
 * first tests build an editor or a chart directly and compare its text, or read it back and hold
 * it against the clipboard text and the tick mapping. The key tests drive a session: they queue
 * answers, tap L, then look at the dialogs shown and the file left in a fresh folder. A no or a
 * refused name must leave no new file there.
 */
#include "editor/bms_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "editor/object_data.h"
#include "editor/slice_export.h"
#include "slicing/tick_mapping.h"
#include "support/bms_reader.h"
#include "support/session.h"
#include "support/test_files.h"

namespace {

const std::string kAsk = "BMSファイルを書き出しますか？";
const std::string kReplace = "既にBMSファイルが有ります。\n上書きしますか？\n";

// Fills the fields by hand, without a session, so marker 0 and the length in ticks have to be set
// here too.
SliceEditor EditorOver(const std::string& path, std::int32_t ticks, std::initializer_list<int> markers) {
  SliceEditor editor;
  SoundClip clip = SoundLastingTicks(ticks);
  clip.path = path;
  editor.sound = std::make_shared<const SoundClip>(std::move(clip));
  editor.lengthTicks = ticks;
  editor.layout.markers[0] = 1;
  for (const int tick : markers) editor.layout.markers[tick] = 1;
  return editor;
}

TEST(BmsChartText, TheTextOfAKnownLayout) {
  SliceEditor editor = EditorOver("/songs/loop.wav", 960, {48, 96, 200, 204});
  editor.layout.bpmWhole = 128;
  editor.layout.bpmHundredths = 50;
  // A data line has two characters per division: measure 1 in 48ths takes 96, the 8 spelled out
  // and 88 zeros. The 50 hundredths lose their last zero, giving 128.5.
  EXPECT_EQ(BmsChartText(ChartOf(editor)),
            "*---------------------- HEADER FIELD\r\n"
            "#PLAYER 1\r\n"
            "#GENRE -\r\n"
            "#TITLE loop\r\n"
            "#ARTIST -\r\n"
            "#BPM 128.5\r\n"
            "#PLAYLEVEL 1\r\n"
            "#RANK 2\r\n"
            "#TOTAL 160\r\n"
            "\r\n"
            "#WAV01 loop_000.wav\r\n"
            "#WAV02 loop_001.wav\r\n"
            "#WAV03 loop_002.wav\r\n"
            "#WAV04 loop_003.wav\r\n"
            "#WAV05 loop_004.wav\r\n"
            "\r\n"
            "*---------------------- MAIN DATA FIELD\r\n"
            "#00001:01020300\r\n"  // ticks 0, 48, 96: quarters
            "#00101:0000" "0405" + std::string(88, '0') + "\r\n");  // ticks 200, 204 of 192 + 8, 12: 48ths
}

TEST(BmsChartText, EachMeasureAtTheFewestDivisionsThatHoldItsNotes) {
  const struct {
    // The step between cells is the greatest common divisor of 192 and the ticks. 24 and 72 give
    // 24, so 8 cells do; 1 and 191 share no divisor with 192, so all 192 cells, 384 characters,
    // are needed.
    std::vector<int> ticks;  // inside measure 0, after the slice at 0
    std::string line;
  } cases[] = {
      {{}, "#00001:01"},
      {{96}, "#00001:0102"},
      {{64, 128}, "#00001:010203"},
      {{1}, "#00001:0102" + std::string(380, '0')},
      {{24, 72}, "#00001:0102000300000000"},
      {{191}, "#00001:01" + std::string(380, '0') + "02"},
  };
  for (const auto& c : cases) {
    BmsChart chart;
    chart.slices.push_back({0, 1, "a_000.wav"});
    int number = 2;
    for (const int tick : c.ticks) chart.slices.push_back({tick, number++, "a.wav"});
    const std::string text = BmsChartText(chart);
    const std::size_t at = text.find("#00001:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at, text.find("\r\n", at) - at), c.line) << c.ticks.size();
  }
}

// Clipboard lines as tick -> number.
std::map<int, int> ClipboardNumbers(const std::string& text) {
  // Reads fixed columns: the tick is the eight characters from column 3, the number is the rest
  // from column 11. The header is skipped by its length, and each line needs its CR LF, as the
  // next line is found from it.
  std::map<int, int> numbers;
  for (std::size_t at = ObjectDataHeader.size(); at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    numbers[std::stoi(text.substr(at + 3, 8))] = std::stoi(text.substr(at + 11, end - at - 11));
    at = end + 2;
  }
  return numbers;
}

// Read back as a player would: every slice has its #WAV line naming its file,
// its note sits on its marker with the number the clipboard gives that marker,
// and the slice's first frame is where that tick falls in the sound.
TEST(BmsChartText, ReadBackEverySliceStartsAtItsMarker) {
  const struct {
    // Ten slices lie before the end, so 1200 runs to 1209 and stays below ZZ. With FF numbering 16
    // and 35 are themselves skipped, being 0G and 0Z, and both start at 36.
    std::int32_t startNumber;
    bool ffNumbering;
    bool ogg;
  } cases[] = {{1, false, false}, {15, true, false}, {16, true, true}, {1200, false, false}, {35, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startNumber);
    // 40 measures; markers off the beat, one on the last tick, two past the end.
    SliceEditor editor = EditorOver("/w/loop.wav", 40 * 192, {1, 5, 48, 100, 191, 192, 500, 3333, 7679, 7680, 9000});
    editor.startNumber = c.startNumber;
    editor.ffNumbering = c.ffNumbering;
    editor.layout.shift = 7;
    if (c.ogg) editor.output.format = OutputFormat::Ogg;
    BmsChart chart = ChartOf(editor);
    // The text writer takes the base from the chart, so the caller sets it. The last slice
    // decides, as numbers rise from slice to slice.
    chart.base62 = chart.slices.back().wavNumber > HighestBmsNumber(false);
    const ReadBms read = ReadBmsText(BmsChartText(chart));
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.player, 1);
    EXPECT_EQ(read.bpm, "120");
    EXPECT_EQ(read.base, chart.base62 ? 62 : 36);

    const std::vector<SliceFrames> frames = SliceFramesOf(editor);
    ASSERT_EQ(read.notes.size(), frames.size()) << "one note per slice, none past the end";
    ASSERT_EQ(read.wavs.size(), frames.size());
    const std::map<int, int> clipboard = ClipboardNumbers(ObjectDataText(editor));
    for (const auto& [tick, number] : read.notes) {
      ASSERT_EQ(read.wavs.count(number), 1u) << tick;
      const std::string& file = read.wavs.at(number);
      // The three digits after "loop_" are the slice's place in the frame list, which ties the
      // file name to a start frame.
      const int slice = std::stoi(file.substr(5, 3));
      EXPECT_EQ(file, "loop_" + file.substr(5, 3) + (c.ogg ? ".ogg" : ".wav"));
      EXPECT_EQ(clipboard.at(tick), number) << "tick " << tick;
      EXPECT_EQ(frames[slice].startFrame, TickToSample(editor.SoundTickGrid(), tick)) << "tick " << tick;
    }
  }
}

// Base 62 puts the small letters after Z, so 36 is 0a, and 1295 is 20 * 62 + 55, Kt. Two digits
// reach 36 * 36 - 1 = 1295 or 62 * 62 - 1 = 3843; past that there is no label.
TEST(BmsNumberLabel, BaseThirtySixAndSixtyTwo) {
  EXPECT_EQ(BmsNumberLabel(1, false), "01");
  EXPECT_EQ(BmsNumberLabel(36, false), "10");
  EXPECT_EQ(BmsNumberLabel(1295, false), "ZZ");
  EXPECT_EQ(BmsNumberLabel(1296, false), std::nullopt);
  EXPECT_EQ(BmsNumberLabel(36, true), "0a");
  EXPECT_EQ(BmsNumberLabel(1295, true), "Kt");
  EXPECT_EQ(BmsNumberLabel(3843, true), "zz");
  EXPECT_EQ(BmsNumberLabel(3844, true), std::nullopt);
  EXPECT_EQ(BmsBpmText(12000), "120");
  EXPECT_EQ(BmsBpmText(13333), "133.33");
  EXPECT_EQ(BmsBpmText(3005), "30.05");
}

// Key L through the frame, in a test folder.
class BmsFileKey : public ::testing::Test {
 protected:
  // Only the clip's path points into the folder; the sound itself is not written there. Markers
  // are set after loading, and one frame runs before a key is pressed.
  void Open(const std::string& name, std::int32_t ticks, std::initializer_list<int> markers) {
    SoundClip clip = SoundLastingTicks(ticks);
    clip.path = Utf8FromPath(folder_ / PathFromUtf8(name));
    session_.LoadSound(std::move(clip));
    for (const int tick : markers) session_.Editor().layout.markers[tick] = 1;
    session_.Frames(1);
  }
  // Presses L with the answers given.
  void PressL(std::initializer_list<bool> answers) {
    // Answers are queued before the tap, because the dialogs take them while it runs. Clearing the
    // list makes Shown tell of this press alone.
    for (const bool answer : answers) session_.Answer(answer);
    session_.dialogs.shown.clear();
    session_.Tap(key::L);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& shown : session_.dialogs.shown) texts.push_back((shown.question ? "? " : "! ") + shown.text);
    return texts;
  }
  std::string Written(const std::string& name) const {
    // The bytes come back undecoded, so a test can look for Shift_JIS codes.
    const std::vector<std::uint8_t> bytes = ReadFileBytes(folder_ / PathFromUtf8(name));
    return std::string(bytes.begin(), bytes.end());
  }

  std::filesystem::path folder_ = FreshTestFolder();
  Session session_;
};

TEST_F(BmsFileKey, AsksWritesAndAsksAgainBeforeReplacing) {
  Open("loop.wav", 960, {96});
  PressL({false});
  EXPECT_EQ(Shown(), std::vector<std::string>{"? " + kAsk});
  EXPECT_FALSE(std::filesystem::exists(folder_ / "loop.bms"));

  PressL({true});
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "? " + kAsk, "! BMSファイルを書き出しました。\nloop.bms\n"
                                      "（2個のスライスファイルがまだありません。Mで書き出してください）"}));
  // One byte is enough: a slice file counts by being there, not by holding a sound.
  for (const char* slice : {"loop_000.wav", "loop_001.wav"}) WriteFileBytes(folder_ / slice, {0});
  EXPECT_EQ(session_.dialogs.shown.front().title, "せんたく");
  const std::string first = Written("loop.bms");
  EXPECT_NE(first.find("#WAV02 loop_001.wav\r\n"), std::string::npos);

  // The new marker lies between 0 and 96, so the slice at 96 becomes loop_002.wav and the chart on
  // disk is out of date; a no must still keep it.
  session_.Editor().layout.markers[48] = 1;
  PressL({true, false});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"? " + kAsk, "? " + kReplace + "loop.bms"}));
  EXPECT_EQ(Written("loop.bms"), first) << "kept";

  WriteFileBytes(folder_ / "loop_002.wav", {0});
  PressL({true, true});
  EXPECT_NE(Written("loop.bms").find("#WAV03 loop_002.wav\r\n"), std::string::npos) << "replaced";
  EXPECT_EQ(Shown().back(), "! BMSファイルを書き出しました。\nloop.bms") << "every slice file there";
}

TEST_F(BmsFileKey, AJapaneseNameIsWrittenInShiftJis) {
  Open("ドラム.wav", 960, {96});
  PressL({true});
  const std::string text = Written("ドラム.bms");
  // These bytes are ドラム in Shift_JIS, expected in the title and in the file names alike.
  EXPECT_NE(text.find("#TITLE \x83\x68\x83\x89\x83\x80\r\n"), std::string::npos);
  EXPECT_NE(text.find("#WAV02 \x83\x68\x83\x89\x83\x80_001.wav\r\n"), std::string::npos);
  EXPECT_EQ(text.find("ドラム"), std::string::npos) << "no UTF-8 left";
}

TEST_F(BmsFileKey, ANameShiftJisCannotWriteIsRefusedWithANotice) {
  Open("caf\xC3\xA9.wav", 960, {96});
  PressL({true});
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_NE(Shown()[1].find("Shift_JIS"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "caf\xC3\xA9.bms"));
}

// A control character would start lines of its own in the chart; a file
// name a code page 932 reader decodes to other characters names a file that
// is not there. Either refuses the chart with a notice that names the fault.
TEST_F(BmsFileKey, ANameTheChartCannotCarryIsRefusedWithWhatToRename) {
  const struct {
    const char* name;
    // The notice spells control characters as escapes, so a name cannot break its lines; for a
    // look-alike it gives the character and what to use instead. The bytes C2 85 are one
    // character, U+0085, a control character outside ASCII.
    std::vector<std::string> said;  // in the notice
  } cases[] = {
      {"a\r\n#BPM 999.wav", {"制御文字", "a\\r\\n#BPM 999"}},
      {"tab\t.wav", {"制御文字", "tab\\t"}},
      {"del\x7F.wav", {"制御文字"}},
      {"c1\xC2\x85.wav", {"制御文字"}},
      {"wave〜.wav", {"「〜」", "「~」に変えて", "wave〜_000.wav"}},
      {"dash—.wav", {"「—」", "「-」に変えて"}},
      {"minus−.wav", {"「−」", "「-」に変えて"}},
      {"bars‖.wav", {"「‖」", "「|」に変えて"}},
      {"cent¢.wav", {"「¢」", "「￠」に変えて"}},
      {"pound£.wav", {"「£」", "「￡」に変えて"}},
      {"not¬.wav", {"「¬」", "「￢」に変えて"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.name, 960, {96});
    PressL({true});
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_NE(Shown()[1].find("BMSファイルを書き出しませんでした"), std::string::npos) << Shown()[1];
    for (const std::string& part : c.said) EXPECT_NE(Shown()[1].find(part), std::string::npos) << Shown()[1];
    EXPECT_EQ(Shown()[1].find('\r'), std::string::npos) << "the name broke the notice's lines";
    const std::string chart = std::string(c.name).substr(0, std::string(c.name).size() - 4) + ".bms";
    EXPECT_FALSE(std::filesystem::exists(folder_ / PathFromUtf8(chart)));
  }
}

// The title is read by people, not looked up: its look-alikes are fine.
TEST(CheckBmsNames, TheTitleMayKeepLookAlikesAFileNameMayNot) {
  const struct {
    const char* title;
    const char* file;
    BmsNameFault fault;
    // The character at fault, or 0 if there is none. With both é and 〜 in the title, é is the one
    // reported, since it has no Shift_JIS code at all.
    char32_t character;
  } cases[] = {
      {"wave〜", "a_000.wav", BmsNameFault::None, 0},
      {"a", "wave〜_000.wav", BmsNameFault::NotKeptInShiftJis, U'\u301C'},
      {"a\n", "a_000.wav", BmsNameFault::ControlCharacter, U'\n'},
      {"a", "a\r_000.wav", BmsNameFault::ControlCharacter, U'\r'},
      {"caf\xC3\xA9〜", "a_000.wav", BmsNameFault::NoShiftJisCode, U'\u00E9'},
      {"ドラム", "ドラム_000.wav", BmsNameFault::None, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + std::string(" / ") + c.file);
    BmsChart chart;
    chart.title = c.title;
    chart.slices = {{0, 1, c.file}};
    const BmsNameCheck check = CheckBmsNames(chart);
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.character, c.character);
  }
  BmsChart chart;
  chart.title = "wave〜";
  chart.slices = {{0, 1, "a_000.wav"}};
  const std::filesystem::path file = FreshTestFolder() / "a.bms";
  ASSERT_EQ(WriteBmsChart(chart, file.string()).error, BmsWriteError::None);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  // 81 60 is the Shift_JIS code of 〜. Code page 932 reads it as the look-alike U+FF5E, which does
  // no harm in a title but would name another file.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("#TITLE wave\x81\x60\r\n"), std::string::npos);
}

TEST_F(BmsFileKey, NumbersPastZZSwitchToBaseSixtyTwoAfterAsking) {
  Open("loop.wav", 960, {96, 192});
  session_.Editor().startNumber = 1294;  // 1294, 1295, 1296
  // 1296 is one past ZZ, so a second question offers base 62. A no there writes nothing, so the
  // next press finds no file to ask about replacing.
  PressL({true, false});
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_NE(Shown()[1].find("#BASE 62"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "loop.bms")) << "no";

  PressL({true, true});
  const ReadBms read = ReadBmsText(Written("loop.bms"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.base, 62);
  EXPECT_EQ(read.notes, (std::map<int, int>{{0, 1294}, {96, 1295}, {192, 1296}}));
  EXPECT_EQ(read.wavs.at(1296), "loop_002.wav");
}

TEST(ObjectDataWarning, VWarnsWhenItsNumbersPassZZ) {
  // There are two slices: from 1294 the last is 1295, still ZZ, and brings no warning; from 1295
  // it is 1296 and does.
  for (const std::int32_t start : {1294, 1295}) {
    Session session;
    session.LoadSound(SoundLastingTicks(960));
    session.Editor().layout.markers[96] = 1;
    session.Editor().startNumber = start;
    session.Answer(true);
    session.Tap(key::V);
    // The first dialog is the question answered above; a warning is a second one that asks
    // nothing.
    const bool warned = session.dialogs.shown.size() == 2 && !session.dialogs.shown[1].question;
    EXPECT_EQ(warned, start == 1295) << start;
    if (warned) {
      EXPECT_NE(session.dialogs.shown[1].text.find("1296"), std::string::npos);
    }
  }
}

}  // namespace

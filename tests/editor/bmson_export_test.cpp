/*
 * Checks the export of a sound and its cut markers as a bmson chart at two levels. The first test
 * builds an editor by hand and inspects the chart content made from it, with no file involved. The
 * others press J in a running session: the dialogs' answers are queued, the key is tapped, and
 * then the dialogs shown and the files on disk are compared. Where a test replaces a chart, the
 * file left by one press is what makes the next one ask again, so the order of the presses
 * matters.
 */
#include "editor/bmson_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "ports/key_codes.h"
#include "support/session.h"
#include "support/test_files.h"

namespace {

const std::string kAsk = "bmsonファイルを書き出しますか？";
const std::string kReplace = "既にbmsonファイルが有ります。\n上書きしますか？\n";

TEST(BmsonContentOf, TheSoundIsOneStemCutAtItsMarkersAndNamedFromTheChartsFolder) {
  const struct {
    std::string sound;
    std::string chart;
    std::string name;
  } cases[] = {
      {"/songs/loop.wav", "/songs/loop.bmson", "loop.wav"},
      {"/songs/stems/ドラム.ogg", "/songs/chart.bmson", "stems/ドラム.ogg"},
      {"/songs/loop.wav", "/songs/charts/loop.bmson", "../loop.wav"},
      {"/songs/./a/../loop.wav", "/songs/x.bmson", "loop.wav"},
  };
  for (const auto& c : cases) {
    SliceEditor editor;
    SoundClip clip = SoundLastingTicks(500);
    clip.path = c.sound;
    editor.sound = std::make_shared<const SoundClip>(std::move(clip));
    editor.lengthTicks = 500;
    editor.layout.shift = 6;
    // With a length of 500, tick 499 is the last that can be cut: 500 is the very end and 700 lies
    // beyond it, so both are dropped.
    for (const int tick : {0, 48, 499, 500, 700}) editor.layout.markers[tick] = 1;
    const ChartContent chart = BmsonContentOf(editor, c.chart);
    ASSERT_EQ(chart.stems.size(), 1u);
    EXPECT_EQ(chart.stems[0].fileName, c.name) << c.sound;
    // The shift counts quarter ticks. A positive one puts tick 0 that far into the sound, so the
    // stem starts before tick 0 and the sign turns over: 6 becomes -6.
    EXPECT_EQ(chart.stems[0].startQuarterTicks, -6);
    EXPECT_EQ(chart.stems[0].markerTicks, (std::vector<std::int32_t>{0, 48, 499})) << "none at or past the end";
    EXPECT_EQ(chart.lengthTicks, 500);
    EXPECT_TRUE(chart.sounds.empty());
  }
}

// Key J through the frame, in a test folder.
class BmsonFileKey : public ::testing::Test {
 protected:
  // `name` is appended to the folder's path as it is (a path would mend bytes that are not UTF-8).
  void Open(const std::string& name) {
    SoundClip clip = SoundLastingTicks(960);
    clip.path = Utf8FromPath(folder_) + "/" + name;
    session_.LoadSound(std::move(clip));
    session_.Editor().layout.markers[96] = 1;
    session_.Frames(1);
  }
  void PressJ(std::initializer_list<bool> answers) {
    // Answers are queued before the tap because the dialogs want them while the key's frame runs.
    // The dialogs of earlier presses are dropped, so Shown() reports this press alone.
    for (const bool answer : answers) session_.Answer(answer);
    session_.dialogs.shown.clear();
    session_.Tap(key::J);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    // The prefix tells questions from notices, so one comparison covers kind, order and text.
    for (const auto& shown : session_.dialogs.shown) texts.push_back((shown.question ? "? " : "! ") + shown.text);
    return texts;
  }
  std::string Written(const std::string& name) const {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(folder_ / PathFromUtf8(name));
    return std::string(bytes.begin(), bytes.end());
  }

  std::filesystem::path folder_ = FreshTestFolder();
  Session session_;
};

TEST_F(BmsonFileKey, AsksWritesAndAsksAgainBeforeReplacing) {
  Open("ループ.wav");
  PressJ({false});
  EXPECT_EQ(Shown(), std::vector<std::string>{"? " + kAsk});
  EXPECT_FALSE(std::filesystem::exists(folder_ / PathFromUtf8("ループ.bmson")));

  PressJ({true});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"? " + kAsk, "! bmsonファイルを書き出しました。\nループ.bmson"}));
  const std::string first = Written("ループ.bmson");
  EXPECT_NE(first.find("\"title\": \"ループ\""), std::string::npos) << "UTF-8 as it is";
  EXPECT_NE(first.find("\"name\": \"ループ.wav\""), std::string::npos);
  // Tick 96 becomes y 480, five pulses a tick; the same rate turns tick 48 into y 240 further
  // down.
  EXPECT_NE(first.find("{\"x\": 0, \"y\": 480, \"l\": 0, \"c\": true}"), std::string::npos) << first;

  session_.Editor().layout.markers[48] = 1;
  // The yes starts the export, the no refuses the replacement. The new marker at 48 would change
  // the content, so equal bytes show that the file was left alone.
  PressJ({true, false});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"? " + kAsk, "? " + kReplace + "ループ.bmson"}));
  EXPECT_EQ(Written("ループ.bmson"), first) << "kept";

  PressJ({true, true});
  EXPECT_NE(Written("ループ.bmson").find("\"y\": 240, \"l\": 0, \"c\": true"), std::string::npos) << "replaced";
  EXPECT_EQ(Shown().back(), "! bmsonファイルを書き出しました。\nループ.bmson");
}

// The chart is written (UTF-8 carries any name), and its notices keep the
// name on one line with its control characters spelled out.
TEST_F(BmsonFileKey, ANameWithControlCharactersIsSpelledOutInTheNotices) {
#ifndef _WIN32
  Open("a\nb\x1B.wav");
  PressJ({true});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"? " + kAsk, "! bmsonファイルを書き出しました。\na\\nb\\x1B.bmson"}));
  // The first press left a file, so this one asks about replacing it, and that question has to
  // spell the name out too.
  PressJ({true, true});
  EXPECT_EQ(Shown().at(1), "? " + kReplace + "a\\nb\\x1B.bmson");
#endif
}

TEST_F(BmsonFileKey, WhatCannotBeWrittenIsToldAndLeavesNoFile) {
  // The byte 0xFF occurs in no UTF-8 text. The export question still comes first, which makes two
  // dialogs: the question and the refusal.
  Open("bad\xff.wav");
  PressJ({true});
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_NE(Shown()[1].find("UTF-8"), std::string::npos);

  // A folder with the chart's name counts as existing, so the replace question appears, and after
  // two yeses the write fails. That makes three dialogs.
  std::filesystem::create_directory(folder_ / "dir.bmson");
  Open("dir.wav");
  PressJ({true, true});
  ASSERT_EQ(Shown().size(), 3u);
  // A search with rfind from position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(Shown()[2].rfind("! bmsonファイルを書き込めませんでした。\n", 0), 0u) << Shown()[2];
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "dir.bmson"));
}

}  // namespace

// Key U: slices that sound the same share one WAV number and file in V, L and M.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/bms_export.h"
#include "editor/object_data.h"
#include "editor/save_file.h"
#include "editor/slice_export.h"
#include "fixtures/wav_fixtures.h"
#include "support/bms_reader.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t Beat = 6000;  // frames: 48 ticks at 120.00 BPM, 12 kHz

// One hit per beat, 1000 frames in: kind 1 and 2 are two decaying tones. The
// default shift starts each slice one tick (125 frames) early and the first
// reads frame 0 before the sound, so every slice is silence, a hit, silence;
// the sound ends a tick early, so the last slice is as long as the others.
SoundClip HitsSound(const std::vector<int>& kinds, const fs::path& path) {
  SoundClip clip = MakeEmptySound(12000, Beat * static_cast<std::int64_t>(kinds.size()) - 125, 16, 1);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const double pitch = kinds[k] == 2 ? 0.11 : 0.05;
    for (std::int64_t f = 0; f < 2000; ++f)
      clip.entries[clip.EntryIndex(static_cast<std::int64_t>(k) * Beat + 1000 + f, 0)] =
          static_cast<std::int32_t>(20000.0 * std::exp(-f / 300.0) * std::sin(pitch * static_cast<double>(f)));
  }
  clip.path = path.string();
  return clip;
}

std::vector<std::string> FilesIn(const fs::path& folder, const std::string& extension) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct ShareSession : Session {
  ShareSession() {
    LoadSound(HitsSound({1, 2, 1, 1, 2}, folder / "loop.wav"));
    for (const int tick : {48, 96, 144, 192}) Editor().layout.markers[tick] = 1;
    Frames(1);
  }
  fs::path folder = FreshTestFolder();
};

TEST(SharedSlices, OffAtStartAndKeyUTurnsItOn) {
  ShareSession session;
  EXPECT_FALSE(session.Editor().shareDuplicates);
  EXPECT_EQ(SliceSharesOf(session.Editor()), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  session.Tap(key::U);
  EXPECT_TRUE(session.Editor().shareDuplicates);
  EXPECT_EQ(SliceSharesOf(session.Editor()), (std::vector<std::int32_t>{0, 1, 0, 0, 1}));
  session.Tap(key::U);
  EXPECT_FALSE(session.Editor().shareDuplicates);
}

// Each slice keeps the number of its place; one that shares plays the number
// (and file) of the first slice that sounds the same.
TEST(SharedSlices, VAndLGiveTheFirstOnesNumber) {
  struct Numbering {
    bool share;
    std::int32_t startNumber;
    bool ffNumbering;
    std::vector<int> numbers;
  };
  const Numbering cases[] = {
      {false, 1, false, {1, 2, 3, 4, 5}},
      {true, 1, false, {1, 2, 1, 1, 2}},
      {true, 15, true, {15, 36, 15, 15, 36}},  // FF numbering skips G..Z between the first two
  };
  for (const Numbering& c : cases) {
    ShareSession session;
    session.Editor().shareDuplicates = c.share;
    session.Editor().startNumber = c.startNumber;
    session.Editor().ffNumbering = c.ffNumbering;

    const std::string text = ObjectDataText(session.Editor());
    std::vector<int> clipboard;
    for (std::size_t at = text.find("\r\n101"); at != std::string::npos; at = text.find("\r\n101", at + 2))
      clipboard.push_back(std::stoi(text.substr(at + 13, text.find("\r\n", at + 2) - at - 13)));
    EXPECT_EQ(clipboard, c.numbers) << "V, share " << c.share << " start " << c.startNumber;

    const ReadBms chart = ReadBmsText(BmsChartText(ChartOf(session.Editor())));
    ASSERT_EQ(chart.error, "");
    std::vector<int> notes;
    for (const auto& [tick, number] : chart.notes) notes.push_back(number);
    EXPECT_EQ(notes, c.numbers) << "L";
    // Only the numbers played are defined, each with the file of its place.
    std::map<int, std::string> expected;
    for (std::size_t k = 0; k < c.numbers.size(); ++k)
      if (!expected.count(c.numbers[k])) expected[c.numbers[k]] = "loop_" + std::string(k < 10 ? "00" : "0") + std::to_string(k) + ".wav";
    EXPECT_EQ(chart.wavs, expected) << "L, share " << c.share;
  }
}

// M writes only the files the chart names, whichever way the files are made.
TEST(SharedSlices, MWritesOnlyTheFilesTheChartNames) {
  for (const OutputFormat format : {OutputFormat::Wav, OutputFormat::Wav44k}) {
    ShareSession session;
    session.Editor().output.format = format;
    session.Tap(key::U);
    session.Answer(true);
    session.Tap(key::M);
    EXPECT_EQ(FilesIn(session.folder, ".wav"), (std::vector<std::string>{"loop_000.wav", "loop_001.wav"}))
        << static_cast<int>(format);
    ASSERT_FALSE(session.dialogs.shown.empty());
    EXPECT_EQ(session.dialogs.shown.back().text, "処理完了\n5 個のスライス、2 個のファイル");

    // Then L finds every file it names.
    session.Answer(true);
    session.Tap(key::L);
    EXPECT_EQ(session.dialogs.shown.back().text, "BMSファイルを書き出しました。\nloop.bms");
  }
}

TEST(SharedSlices, LCountsOnlyTheFilesItNamesAsMissing) {
  ShareSession session;
  session.Tap(key::U);
  session.Answer(true);
  session.Tap(key::L);
  EXPECT_EQ(session.dialogs.shown.back().text,
            "BMSファイルを書き出しました。\nloop.bms\n（2個のスライスファイルがまだありません。Mで書き出してください）");
}

// The hits as a WAV file with a save file of a marker on every beat.
std::string HitsStem(const std::vector<int>& kinds, const fs::path& path) {
  const SoundClip clip = HitsSound(kinds, path);
  std::vector<std::int16_t> samples;
  for (std::int64_t f = 0; f < clip.FrameCount(); ++f) samples.push_back(static_cast<std::int16_t>(clip.entries[clip.EntryIndex(f, 0)]));
  WriteFileBytes(path, CanonicalWav(1, 12000, 16, Pcm16Bytes(samples)));
  SliceLayout layout;
  for (std::size_t k = 1; k < kinds.size(); ++k) layout.markers[48 * k] = 1;
  WriteFileBytes(SaveFileName(path.string()), SaveFileBytes(layout));
  return path.string();
}

// A later stem's hit plays the first stem's slice of that hit: one definition
// for both stems' notes, and M of the later stem writes none of its own.
TEST(SharedSlices, AcrossStemsALaterStemsHitTakesTheFirstStemsNumberAndFile) {
  Session session;
  const fs::path folder = FreshTestFolder();
  session.Drop({HitsStem({1, 2, 1}, folder / "drums.wav"), HitsStem({2, 1, 2, 2}, folder / "bass.wav")});
  session.Frames(1);
  ASSERT_EQ(session.Editor().stems.Count(), 2);
  session.Tap(key::U);
  session.Tap(key::PageDown);
  session.Tap(key::U);

  session.Answer(true);
  session.Tap(key::V);
  ASSERT_TRUE(session.clipboard.text);
  const std::string text = *session.clipboard.text;
  std::vector<int> clipboard;
  for (std::size_t at = text.find("\r\n101"); at != std::string::npos; at = text.find("\r\n101", at + 2))
    clipboard.push_back(std::stoi(text.substr(at + 13, text.find("\r\n", at + 2) - at - 13)));
  EXPECT_EQ(clipboard, (std::vector<int>{2, 1, 2, 2})) << "V of bass: drums' numbers";

  const ReadBms chart = ReadBmsText(BmsChartText(ChartOf(session.Editor())));
  ASSERT_EQ(chart.error, "");
  EXPECT_EQ(chart.wavs, (std::map<int, std::string>{{1, "drums_000.wav"}, {2, "drums_001.wav"}}));
  EXPECT_EQ(chart.everyNote, (std::multimap<int, int>{{0, 1}, {0, 2}, {48, 2}, {48, 1}, {96, 1}, {96, 2}, {144, 2}}));

  session.Answer(true);
  session.Tap(key::M);
  EXPECT_EQ(FilesIn(folder, ".wav"), (std::vector<std::string>{"bass.wav", "drums.wav"})) << "bass writes none";
  ASSERT_FALSE(session.dialogs.shown.empty());
  EXPECT_EQ(session.dialogs.shown.back().text, "処理完了\n4 個のスライス、0 個のファイル");
  session.Tap(key::PageUp);
  session.Answer(true);
  session.Tap(key::M);
  EXPECT_EQ(FilesIn(folder, ".wav"),
            (std::vector<std::string>{"bass.wav", "drums.wav", "drums_000.wav", "drums_001.wav"}));
}

}  // namespace

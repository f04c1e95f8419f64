/*
 * Checks how a sound and its document become numbered, named slices, for one stem and for several
 * in a chart. A document is settled first: that bounds its BPM, sets marker 0 and gives the length
 * in ticks, past which markers make no slice. The stems are then planned together so that numbers
 * run on from one to the next. Sharing is a last pass over finished plans: it changes what a slice
 * plays, not its own number.
 */
#include "chart/slice_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/stems.h"

namespace {

// One second at 48 kHz: 96 ticks at 120 BPM (192 a measure of two seconds).
SoundClip Sound(const std::string& path, std::int64_t frames = 48000) {
  SoundClip clip = MakeEmptySound(48000, frames, 16, 1);
  clip.path = path;
  return clip;
}

SoundDocument WithMarkers(std::initializer_list<int> ticks) {
  SoundDocument document;
  for (int tick : ticks) document.layout.markers[tick] = 1;
  return document;
}

std::vector<int> NumbersOf(const SlicePlan& plan) {
  std::vector<int> numbers;
  for (const PlannedSlice& slice : plan.slices) numbers.push_back(slice.wavNumber);
  return numbers;
}

TEST(PlanSlices, EachSliceHasItsTickFramesNumberAndFile) {
  const SoundClip sound = Sound("/songs/kick.wav", 96000);
  SoundDocument document = WithMarkers({0, 48, 96, 192, 300});  // 192 and 300: at or past the end, no slice
  document.layout.shift = 0;
  document.ffNumbering = true;
  document.output.format = OutputFormat::Ogg;
  // Settling comes before planning, which takes the length it returns: 96000 frames at 48 kHz are
  // 2 seconds, one measure at 120 BPM, so 192 ticks.
  const std::int32_t length = SettleDocument(document, sound);
  ASSERT_EQ(length, 192);
  const SlicePlan plan = PlanSlices(document, sound, length, 15);

  ASSERT_EQ(plan.slices.size(), 3u);
  // The expected frames come from the shared tick mapping at 120.00 BPM, shift 0 and 48 kHz; the
  // check of the last end frame below does not lean on it.
  const std::vector<SliceFrames> frames =
      SliceFramesOf(document.layout.markers, length, {12000, 0, 48000}, sound.FrameCount());
  const int ticks[] = {0, 48, 96};
  const char* files[] = {"/songs/kick_000.ogg", "/songs/kick_001.ogg", "/songs/kick_002.ogg"};
  for (std::size_t k = 0; k < plan.slices.size(); ++k) {
    const PlannedSlice& slice = plan.slices[k];
    EXPECT_EQ(slice.tick, ticks[k]);
    EXPECT_EQ(slice.frames.startFrame, frames[k].startFrame);
    EXPECT_EQ(slice.frames.endFrame, frames[k].endFrame);
    EXPECT_EQ(slice.fileName, files[k]);
    EXPECT_EQ(slice.sharedNumber, slice.wavNumber) << "a slice plays its own file unless it shares";
  }
  EXPECT_EQ(plan.slices.back().frames.endFrame, 96000) << "the last slice runs to the sound's end";
  // 15 is 0F; with FF numbering 0G to 0Z are skipped, so the next is 10, which is 36.
  EXPECT_EQ(NumbersOf(plan), (std::vector<int>{15, 36, 37}));
  EXPECT_EQ(plan.LastNumber(), 37);
  EXPECT_EQ(plan.lengthTicks, 192);
}

TEST(SettleDocument, BoundsTheBpmSetsMarkerZeroAndGivesTheLength) {
  struct Case {
    // The two parts are added, so 149 and 100 hundredths make 150.00, and 91 and -1 make 90.99.
    // For one second the length is the BPM times 0.8, rounded down: 90.99 gives 72.79, so 72.
    std::int32_t whole, hundredths;
    std::int32_t settledBpm100;
    std::int32_t length;  // of one second
  } cases[] = {
      {120, 0, 12000, 96},
      {20, 50, 3050, 24},  // below 30: the whole part alone rises
      {149, 100, 15000, 120},
      {91, -1, 9099, 72},
  };
  for (const Case& c : cases) {
    SoundDocument document;
    document.layout.bpmWhole = c.whole;
    document.layout.bpmHundredths = c.hundredths;
    EXPECT_EQ(SettleDocument(document, Sound("a.wav")), c.length) << c.whole << "." << c.hundredths;
    EXPECT_EQ(document.layout.Bpm100(), c.settledBpm100);
    EXPECT_TRUE(document.layout.MarkerAt(0));
  }
  SoundDocument document;
  SoundClip unusable = Sound("a.wav");
  unusable.sampleRate = 0;
  EXPECT_EQ(SettleDocument(document, unusable), 0) << "no length without a rate";
}

struct Stems {
  std::vector<SoundClip> sounds;
  std::vector<SoundDocument> documents;
  std::vector<std::int32_t> lengths;

  // Settles each document in place, then plans all stems together. The sources point into the
  // vectors, so these must not grow before PlanStems returns, and each sound needs a document at
  // the same index.
  std::vector<SlicePlan> Plan() {
    std::vector<StemSource> sources;
    for (std::size_t k = 0; k < sounds.size(); ++k) {
      lengths.push_back(SettleDocument(documents[k], sounds[k]));
      sources.push_back({&documents[k], &sounds[k], lengths[k]});
    }
    return PlanStems(sources);
  }
};

TEST(PlanStems, EachStemNumbersOnAfterTheOneBefore) {
  struct Case {
    const char* what;
    std::int32_t startNumber;
    // A stem's rule is applied from the number the stem before ended on: after 15, a stem with the
    // rule goes on at 36, one without it at 16.
    std::vector<bool> ff;  // each stem's rule
    std::vector<std::vector<int>> numbers;
  } cases[] = {
      {"counting on", 1, {false, false, false}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"from A/S's start", 30, {false, false}, {{30, 31, 32}, {33, 34, 35}}},
      {"FF across the stems", 13, {true, true}, {{13, 14, 15}, {36, 37, 38}}},
      {"FF only in the later stem", 13, {false, true}, {{13, 14, 15}, {36, 37, 38}}},
      {"FF only in the earlier stem", 13, {true, false}, {{13, 14, 15}, {16, 17, 18}}},
      {"past ZZ", 1292, {false, false}, {{1292, 1293, 1294}, {1295, 1296, 1297}}},
  };
  for (const Case& c : cases) {
    Stems stems;
    for (std::size_t k = 0; k < c.ff.size(); ++k) {
      stems.sounds.push_back(Sound("stem" + std::to_string(k) + ".wav"));
      SoundDocument document = WithMarkers({0, 24, 48});
      document.startNumber = k == 0 ? c.startNumber : 700;  // a later stem's own start is not used
      document.ffNumbering = c.ff[k];
      stems.documents.push_back(document);
    }
    const std::vector<SlicePlan> plans = stems.Plan();
    ASSERT_EQ(plans.size(), c.numbers.size()) << c.what;
    for (std::size_t k = 0; k < plans.size(); ++k) EXPECT_EQ(NumbersOf(plans[k]), c.numbers[k]) << c.what << ", stem " << k;
  }
}

TEST(PlanStems, AStemIsNamedAfterItsOwnSoundAndPlacedByItsOwnLayout) {
  Stems stems;
  stems.sounds = {Sound("/song/drums.wav"), Sound("/song/bass.wav", 24000)};
  stems.documents = {WithMarkers({0, 48}), WithMarkers({0, 24, 200})};
  stems.documents[1].layout.shift = 8;
  const std::vector<SlicePlan> plans = stems.Plan();
  ASSERT_EQ(plans[1].slices.size(), 2u) << "bass is half a second: 200 is past its end";
  EXPECT_EQ(plans[1].slices[1].tick, 24);
  EXPECT_EQ(plans[1].slices[0].fileName, "/song/bass_000.wav");
  EXPECT_EQ(plans[1].shift, 8);

  const ChartStem whole = WholeSoundStemOf(plans[1], "/song/song.bmson");
  EXPECT_EQ(whole.fileName, "bass.wav");
  // A shift of 8 ticks comes out as a start of -8.
  EXPECT_EQ(whole.startQuarterTicks, -8);
  EXPECT_EQ(whole.markerTicks, (std::vector<std::int32_t>{0, 24}));
  // The chart's folder decides the path: a sound beside the chart is a bare name, while from
  // /charts it takes ../song.
  EXPECT_EQ(WholeSoundStemOf(plans[0], "/charts/song.bmson").fileName, "../song/drums.wav");
}

}  // namespace

TEST(ShareAcrossStems, ASliceTakesTheNumberAndFileOfTheSliceItSharesInAnyStemBefore) {
  struct Case {
    const char* what;
    // Each entry is the place of the slice to play, counted over both stems, so 3 is the first
    // bass slice. In the second case bass slice 1 names place 3 and gets that slice's own number
    // 4, although slice 0 itself plays 2: a link is followed one step only. In the last case
    // places 5 and 9 are not before the slices naming them, so these play their own files.
    std::vector<std::int32_t> shares;  // over both stems' three slices
    std::vector<int> bassNumbers;
    std::vector<std::string> bassFiles;
  } cases[] = {
      {"none shares", {0, 1, 2, 3, 4, 5}, {4, 5, 6}, {"/s/bass_000.wav", "/s/bass_001.wav", "/s/bass_002.wav"}},
      {"a drum hit and one of its own stem", {0, 1, 2, 1, 3, 0},
       {2, 4, 1}, {"/s/drums_001.wav", "/s/bass_000.wav", "/s/drums_000.wav"}},
      {"a place not before counts as its own", {0, 1, 2, 5, 4, 9}, {4, 5, 6},
       {"/s/bass_000.wav", "/s/bass_001.wav", "/s/bass_002.wav"}},
  };
  for (const Case& c : cases) {
    Stems stems;
    stems.sounds = {Sound("/s/drums.wav"), Sound("/s/bass.wav")};
    stems.documents = {WithMarkers({0, 24, 48}), WithMarkers({0, 24, 48})};
    std::vector<SlicePlan> plans = stems.Plan();
    ShareAcrossStems(plans, c.shares);
    for (std::size_t k = 0; k < 3; ++k) {
      const PlannedSlice& slice = plans[1].slices[k];
      EXPECT_EQ(slice.sharedNumber, c.bassNumbers[k]) << c.what << ", slice " << k;
      EXPECT_EQ(slice.sharedFile, c.bassFiles[k]) << c.what << ", slice " << k;
      EXPECT_EQ(slice.wavNumber, static_cast<int>(4 + k)) << c.what << ": its own number stays, unused";
      EXPECT_EQ(plans[0].slices[k].sharedFile, plans[0].slices[k].fileName) << c.what << ": the first stem plays its own";
    }
  }
}

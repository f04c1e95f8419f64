#include "editor/proposal_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "editor/onset_analysis.h"
#include "editor/save_file.h"
#include "screen/proposal_texts.h"
#include "slicing/tick_mapping.h"
#include "support/hit_sound.h"
#include "support/marked_ticks.h"
#include "support/session.h"

namespace {

constexpr std::int32_t Rate = 44100;

// Frame of the boundary at `tick` at 120 BPM and the default shift.
std::int64_t FrameOfTick(double tick) { return TickToSample({12000, -4, Rate}, static_cast<std::int64_t>(tick)); }

// Hits near grid lines of 1/16 (12 ticks), a little early or late, as played.
const std::vector<double> HitTicks = {48, 95, 146, 216, 240, 289, 420, 467, 672, 768 + 36};
// Each hit moved to the nearest multiple of 12: 95 becomes 96, 146 becomes 144, 467 becomes 468.
// The last, 804, is on the grid already.
const std::vector<std::int32_t> SnappedTicks = {48, 96, 144, 216, 240, 288, 420, 468, 672, 804};

struct OnsetSession : Session {
  OnsetSession(const std::vector<double>& ticks = HitTicks) {
    std::vector<std::int64_t> hits;
    for (double t : ticks) hits.push_back(FrameOfTick(t));
    // Ten seconds at 120 BPM are 960 ticks, which leaves room after the last hit at 804.
    LoadSound(HitSound(Rate, 2, Rate * 10, hits));
    Frames(2);
  }
  // Runs frames until the detection has finished and its proposals are derived.
  void WaitForOnsets() {
    // The limit keeps a detection that never finishes from hanging the test. It allows at least
    // four seconds of sleep, after which the caller's own checks fail.
    for (int i = 0; i < 20000; ++i) {
      Frames(1);
      const auto& analysis = Editor().proposals.analysis;
      if (analysis && analysis->Done()) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The frame that saw the analysis finish may have run before the result was there, so one more
    // is needed for the proposals.
    Frames(1);
  }
  void ShowOnsets() {
    Tap(key::D);
    WaitForOnsets();
  }
  void CtrlTap(int code) {
    Press(key::LeftCtrl);
    // Ctrl is down for a whole frame before the key, so the key is read as a combination. The
    // frame after the release keeps the next tap plain.
    Frames(1);
    Tap(code);
    Release(key::LeftCtrl);
    Frames(1);
  }
  std::string Line() const { return ProposalLine(Editor().proposals); }
};

}  // namespace

TEST(OnsetProposals, DRunsTheDetectionOnceAndShowsTheSnappedOnsets) {
  OnsetSession session;
  EXPECT_EQ(session.Line(), "");
  session.Tap(key::D);
  ASSERT_NE(session.Editor().proposals.analysis, nullptr);
  const OnsetAnalysis* first = session.Editor().proposals.analysis.get();
  if (!first->Done()) {
    EXPECT_EQ(session.Line().rfind("候補を探しています…", 0), 0u) << session.Line();
  }
  session.WaitForOnsets();
  EXPECT_EQ(session.Editor().proposals.ticks, SnappedTicks);
  EXPECT_EQ(session.Line().rfind("候補 10（統合 0）感度 自動 0.", 0), 0u) << session.Line();
  // Hidden and shown again: the same analysis, nothing computed anew.
  session.Tap(key::D);
  EXPECT_EQ(session.Line(), "");
  session.Tap(key::D);
  EXPECT_EQ(session.Editor().proposals.analysis.get(), first);
  EXPECT_EQ(session.Editor().proposals.ticks, SnappedTicks);
  // A new sound drops them.
  session.LoadSound(HitSound(Rate, 1, Rate, {1000}));
  session.Frames(1);
  EXPECT_EQ(session.Editor().proposals.analysis, nullptr);
  EXPECT_FALSE(session.Editor().proposals.visible);
}

// The delta the line shows last, on the curve's 0..1 scale.
double ShownDelta(const std::string& line) { return std::stod(line.substr(line.rfind(' ') + 1)); }

TEST(OnsetProposals, FAndGStepTheSensitivityAroundTheSongsOwnDefault) {
  OnsetSession session;
  session.ShowOnsets();
  const double chosen = session.Editor().proposals.pickedDelta;
  EXPECT_GT(chosen, 0);
  EXPECT_NEAR(ShownDelta(session.Line()), chosen, 0.0005);
  // Each step a factor on what the default chose, within the list.
  const std::vector<std::pair<int, std::string>> steps = {
      {key::F, "自動×0.7 "}, {key::F, "自動×0.5 "}, {key::F, "自動×0.35 "}, {key::F, "自動×0.35 "},
      {key::G, "自動×0.5 "}, {key::G, "自動×0.7 "}, {key::G, "自動 "},     {key::G, "自動×1.4 "},
      {key::G, "自動×2 "},   {key::G, "自動×2.8 "}, {key::G, "自動×2.8 "},
  };
  for (const auto& [code, shown] : steps) {
    session.Tap(code);
    const std::string line = session.Line();
    const std::size_t at = line.find("感度 ");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(line.substr(at + std::string("感度 ").size(), shown.size()), shown) << line;
    const double factor = Proposals::Sensitivities[static_cast<std::size_t>(session.Editor().proposals.sensitivity)];
    EXPECT_DOUBLE_EQ(session.Editor().proposals.pickedDelta, chosen * factor);
    EXPECT_NEAR(ShownDelta(line), chosen * factor, 0.0005) << line;
  }
  // The hits stand far above the floor: every sensitivity finds them.
  EXPECT_EQ(session.Editor().proposals.ticks, SnappedTicks);
}

TEST(OnsetProposals, HAcceptsTheCursorsMeasureAndCtrlHAsksForAll) {
  OnsetSession session;
  session.ShowOnsets();
  session.Press(key::LeftCtrl);
  session.Tap(key::Up);  // to measure 1
  session.Release(key::LeftCtrl);
  session.Frames(1);
  session.Tap(key::H);
  // Measure 1 covers ticks 192 to 383, which hold three of the ten proposals. Marker 0 comes from
  // the frames.
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 216, 240, 288}));
  EXPECT_TRUE(session.dialogs.shown.empty());

  // Refusing must leave the markers as they are; the same keys with a yes then add the seven
  // proposals still missing.
  session.Answer(false);
  session.CtrlTap(key::H);
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text, "候補をすべてマーカーにしますか？");
  EXPECT_EQ(session.dialogs.shown[0].title, "せんたく");
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 216, 240, 288}));
  session.Answer(true);
  session.CtrlTap(key::H);
  std::vector<int> all = {0};
  all.insert(all.end(), SnappedTicks.begin(), SnappedTicks.end());
  EXPECT_EQ(MarkedTicks(session.Editor()), all);

  // Each acceptance is one undo step.
  session.CtrlTap(key::Z);
  // The first undo takes back only those seven, and the next one the three of measure 1.
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 216, 240, 288}));
  session.CtrlTap(key::Z);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0}));
  // Hidden proposals are not accepted.
  session.Tap(key::D);
  session.Tap(key::H);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0}));
}

TEST(OnsetProposals, AreNeverSavedExportedOrCopied) {
  OnsetSession shown;
  OnsetSession hidden;
  shown.ShowOnsets();
  // Without any proposals the comparisons below would hold for no reason. The two sessions differ
  // only in that detection ran in one of them.
  ASSERT_FALSE(shown.Editor().proposals.ticks.empty());
  EXPECT_EQ(SaveFileBytes(shown.Editor().layout), SaveFileBytes(hidden.Editor().layout));
  for (OnsetSession* s : {&shown, &hidden}) {
    s->Answer(true);
    s->Tap(key::V);
  }
  EXPECT_EQ(shown.clipboard.text, hidden.clipboard.text);
}

TEST(OnsetProposals, NearbyOnsetsMergeOnACoarseGridButNotAtTheFinest) {
  // Two hits 5 ticks (about 52 ms) apart; a hit at the very start, which marker 0 cuts.
  OnsetSession session({1, 96, 101, 300});  // tick 1 starts at frame 0
  session.ShowOnsets();
  EXPECT_EQ(session.Editor().proposals.ticks, (std::vector<std::int32_t>{96, 300}));
  EXPECT_EQ(session.Line().rfind("候補 2（統合 1）感度 自動 0.", 0), 0u) << session.Line();
  session.Editor().grid = 192;
  session.Frames(1);
  EXPECT_EQ(session.Editor().proposals.ticks, (std::vector<std::int32_t>{96, 101, 300}));
  EXPECT_EQ(session.Editor().proposals.merged, 0);
}

TEST(OnsetProposals, EachHitGetsTheLineWhoseCutFallsAtOrJustBeforeIt) {
  // Hits sample-exactly on lines of 1/192, under shifts either way; at
  // 1/16 the same on 1/16 lines. A hit a few ms before a line's cut belongs
  // to the line before at 1/192 (that one keeps the attack), to the nearest at 1/16.
  struct Case {
    std::int32_t grid;
    std::vector<std::int32_t> lines;  // the hits sit on these lines' cuts
    double earlyMs;                   // and this much before them
    std::vector<std::int32_t> proposed;
  };
  const std::vector<Case> cases = {
      {192, {61, 131, 205, 288, 353, 470, 577}, 0, {61, 131, 205, 288, 353, 470, 577}},
      {16, {48, 132, 204, 288, 360, 468, 576}, 0, {48, 132, 204, 288, 360, 468, 576}},
      {192, {61, 131, 205, 288}, 4, {60, 130, 204, 287}},
      {192, {61, 131, 205, 288}, 2.5, {60, 130, 204, 287}},
      {16, {48, 132, 204, 288}, 4, {48, 132, 204, 288}},
  };
  for (std::int32_t shift : {-48, -4, 0, 13, 48})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "shift " << shift << ", grid " << c.grid << ", early " << c.earlyMs);
      std::vector<std::int64_t> hits;
      for (std::int32_t line : c.lines)
        hits.push_back(TickToSample({12000, shift, Rate}, line) - std::llround(c.earlyMs * Rate / 1000));
      Session session;
      session.LoadSound(HitSound(Rate, 2, Rate * 8, hits));
      session.Editor().layout.shift = shift;
      session.Editor().grid = c.grid;
      session.Frames(2);
      session.Tap(key::D);
      for (int i = 0; i < 20000 && !session.Editor().proposals.analysisDone; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        session.Frames(1);
      }
      EXPECT_EQ(session.Editor().proposals.ticks, c.proposed);
    }
}

/*
 * Runs a whole Session with a loaded sound and reads single pixels of the presented frame to see
 * how proposals share a column with markers. The proposals come either from a MIDI track written
 * in by hand or from the onset analysis behind key D, whose result arrives some frames later. Late
 * markers are listed, counted and drawn red while proposals are shown and the onsets are known.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pixel_checks.h"
#include "screen/editing_area.h"
#include "screen/proposal_texts.h"
#include "slicing/tick_mapping.h"
#include "support/hit_sound.h"
#include "support/session.h"

namespace {

constexpr Rgb ProposalTick{0, 120, 120};
constexpr Rgb GridLine{64, 64, 64};
constexpr Rgb Marker{0, 255, 255};
constexpr Rgb LateMarker{255, 0, 0};

// Proposals at ticks 300 (column 0, row 172) and 396 (column 1, row 460).
void Propose(Session& session, bool visible) {
  // Writes the editor's state directly, so no key press or MIDI file is needed; the next Frames
  // call draws it. midiTracks is replaced whole, so a second call does not add up ticks.
  Proposals& proposals = session.Editor().proposals;
  proposals.source = Proposals::Source::Midi;
  proposals.midiTracks = {{"Kick", {300, 396}}};
  proposals.visible = visible;
}

}  // namespace

TEST(ProposalView, DimCyanTicksAtTheRightOfTheColumnBesideTheMarkers) {
  Session session;
  session.LoadSound(SoundLastingTicks(4 * TicksPerMeasure));
  Propose(session, true);
  session.Editor().layout.markers[396] = 1;
  ASSERT_TRUE(session.Frames(1));
  const Framebuffer& frame = session.presenter.last;
  EXPECT_EQ(At(frame, 120 + 32 - 10, 172), ProposalTick) << "its left end";
  EXPECT_EQ(At(frame, 120 + 31, 172), ProposalTick) << "its right end";
  EXPECT_EQ(At(frame, 120 + 32 - 11, 172), GridLine) << "the rest of the line is the grid's";
  EXPECT_EQ(At(frame, 152 + 31, 460), ProposalTick) << "a proposal on a marker stays visible at its right end";
  EXPECT_EQ(At(frame, 152 + 32 - 11, 460), Marker) << "and the marker beside it";

  Propose(session, false);
  ASSERT_TRUE(session.Frames(1));
  EXPECT_EQ(At(session.presenter.last, 120 + 31, 172), GridLine) << "hidden: no ticks";
}

TEST(ProposalView, MarkersThatCutLateIntoTheirAttackAreRedAndCounted) {
  constexpr std::int32_t rate = 44100;
  const TickGrid grid{12000, -4, rate};  // the default BPM and shift
  // Hits on the cuts of ticks 100, 200, 300, 400, 500.
  std::vector<std::int64_t> hits;
  // The hits go through the same tick mapping as the cuts: a marker on tick 200 lies exactly on
  // its hit, and one on 202 cuts about 919 frames after it.
  for (std::int64_t tick : {100, 200, 300, 400, 500}) hits.push_back(TickToSample(grid, tick));
  Session session;
  session.LoadSound(HitSound(rate, 2, rate * 8, hits));
  // By hand: on a hit, 2 ticks (21 ms) after one, 3 ticks before one, one
  // tick (10.4 ms) after one, and far from any.
  struct Placed {
    std::int32_t tick;
    bool late;
  };
  const Placed placed[] = {{100, false}, {202, true}, {297, false}, {401, true}, {460, false}};
  for (const Placed& p : placed) session.Editor().layout.markers[static_cast<std::size_t>(p.tick)] = 1;
  session.Frames(2);
  EXPECT_TRUE(session.Editor().proposals.lateMarkers.empty()) << "no warning before the onsets are known";
  session.Tap(key::D);
  // The analysis finishes at a time of its own, so frames run until it reports done. The 20000
  // rounds sleep at least 200 µs each, some 4 seconds in all, so a stuck analysis ends in a
  // failure and not in a hang.
  for (int i = 0; i < 20000 && !session.Editor().proposals.analysisDone; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    session.Frames(1);
  }
  ASSERT_TRUE(session.Frames(1));
  EXPECT_EQ(session.Editor().proposals.lateMarkers, (std::vector<std::int32_t>{202, 401}));
  const std::string line = ProposalLine(session.Editor().proposals);
  EXPECT_NE(line.find(" 遅いマーカー 2"), std::string::npos) << line;
  const Framebuffer& frame = session.presenter.last;
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.tick);
    // Two pixels in from the column's left edge is clear of the proposal ticks, which take the ten
    // rightmost of its 32 pixels.
    EXPECT_EQ(At(frame, area::ColumnX(p.tick) + 2, area::TickRow(p.tick)), p.late ? LateMarker : Marker);
  }
  // Moved onto its hit, a marker is no longer late.
  session.Editor().layout.markers[202] = 0;
  session.Editor().layout.markers[200] = 1;
  ASSERT_TRUE(session.Frames(1));
  EXPECT_EQ(session.Editor().proposals.lateMarkers, (std::vector<std::int32_t>{401}));
  // Hidden proposals take the warning with them.
  session.Tap(key::D);
  EXPECT_TRUE(session.Editor().proposals.lateMarkers.empty());
  EXPECT_EQ(At(session.presenter.last, area::ColumnX(401) + 2, area::TickRow(401)), Marker);
}

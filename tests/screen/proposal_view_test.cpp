#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "support/session.h"

namespace {

constexpr Rgb ProposalTick{0, 120, 120};
constexpr Rgb GridLine{64, 64, 64};
constexpr Rgb Marker{0, 255, 255};

// Proposals at ticks 300 (column 0, row 172) and 396 (column 1, row 460).
void Propose(Session& session, bool visible) {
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

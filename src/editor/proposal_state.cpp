/*
 * Brings the marker proposals in line with the current sound, sensitivity, BPM and grid, and turns
 * proposals into markers on request. SettleProposals takes either the MIDI notes or the picked
 * onsets, reduces them to ticks and stores these in the editor's proposals. AcceptProposals works
 * from those stored ticks, so it gives what the last settling produced.
 */
#include "editor/proposal_state.h"

#include "editor/onset_analysis.h"
#include "onsets/onset_picking.h"

namespace {

ProposedTicks MidiTicks(const Proposals& proposals, std::int32_t end) {
  std::vector<std::int32_t> ticks;
  // midiTrack counts from 1 while k counts from 0, and 0 takes all tracks: with midiTrack 2 the
  // notes of midiTracks[1] are used. MergeTicks then sorts them and removes repeats.
  for (std::size_t k = 0; k < proposals.midiTracks.size(); ++k)
    if (proposals.midiTrack == 0 || proposals.midiTrack == static_cast<std::int32_t>(k) + 1)
      ticks.insert(ticks.end(), proposals.midiTracks[k].ticks.begin(), proposals.midiTracks[k].ticks.end());
  return MergeTicks(std::move(ticks), end);
}

}  // namespace

void SettleProposals(SliceEditor& editor) {
  Proposals& proposals = editor.proposals;
  if (proposals.forSound && proposals.forSound != editor.sound) {
    // Another sound (or none): what the old one proposed no longer applies.
    const std::int32_t sensitivity = proposals.sensitivity;
    // The reset also sets pickedAt back to -1, so a new sound's onsets are picked afresh even at
    // the same sensitivity.
    proposals = Proposals{};
    proposals.sensitivity = sensitivity;
  }
  proposals.analysisDone = proposals.analysis && proposals.analysis->Done();
  proposals.analysisPercent = proposals.analysis ? proposals.analysis->PercentDone() : 0;
  ProposedTicks derived;
  if (proposals.source == Proposals::Source::Midi) {
    derived = MidiTicks(proposals, editor.lengthTicks);
  } else if (proposals.analysisDone) {
    // Picking is redone when the sensitivity changes, not each frame; pickedAt starts at -1, which
    // is no valid index, so the first pass picks. Snapping below is repeated each time, as BPM,
    // shift and grid can change without a new pick.
    if (proposals.pickedAt != proposals.sensitivity) {
      proposals.pickedDelta = AutoDelta(proposals.analysis->Curve(), proposals.Sensitivity());
      proposals.onsetFrames = PickOnsets(proposals.analysis->Curve(), proposals.pickedDelta);
      proposals.pickedAt = proposals.sensitivity;
    }
    derived = SnapOnsets(proposals.onsetFrames, editor.SoundTickGrid(), editor.grid, editor.lengthTicks);
  }
  const bool onsetsShown = proposals.visible && proposals.source == Proposals::Source::Onsets && proposals.analysisDone;
  proposals.lateMarkers = onsetsShown ? LateMarkers(editor.layout.markers, proposals.onsetFrames, editor.SoundTickGrid())
                                      : std::vector<std::int32_t>{};
  proposals.ticks = std::move(derived.ticks);
  proposals.merged = derived.merged;
}

bool AcceptProposals(SliceEditor& editor, std::int32_t first, std::int32_t last) {
  bool added = false;
  for (std::int32_t tick : editor.proposals.ticks) {
    if (tick < first || tick > last || !InMarkerRange(tick)) continue;
    std::uint8_t& marker = editor.layout.markers[static_cast<std::size_t>(tick)];
    // Must be read before the marker is set, or a new marker could not be told from an old one.
    added = added || marker == 0;
    marker = 1;
  }
  return added;
}

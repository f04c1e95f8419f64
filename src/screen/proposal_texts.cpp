/*
 * Builds the one line that sums up the proposals. Hidden proposals, or a source that is neither
 * MIDI nor under analysis, give an empty string, which LayOutStatusRow takes as a free place on
 * the row. A MIDI source gets its counts and track; an analysis gets a percentage until it is
 * done, then counts, sensitivity and late markers.
 */
#include "screen/proposal_texts.h"

#include "base/format_text.h"

namespace {

std::string MidiTrackText(const Proposals& proposals) {
  // midiTrack counts from 1, and 0 or a number past the list reads as all tracks: with three
  // tracks, 2 names midiTracks[1] and shows "MIDI 2/3".
  if (proposals.midiTrack <= 0 || proposals.midiTrack > static_cast<std::int32_t>(proposals.midiTracks.size()))
    return "MIDI 全トラック";
  const std::string& name = proposals.midiTracks[static_cast<std::size_t>(proposals.midiTrack - 1)].name;
  return FormatText("MIDI %d/%d", proposals.midiTrack, static_cast<int>(proposals.midiTracks.size())) +
         (name.empty() ? "" : " " + name);
}

}  // namespace

std::string ProposalLine(const Proposals& proposals) {
  if (!proposals.visible) return {};
  const std::string counts =
      FormatText("候補 %d（統合 %d）", static_cast<int>(proposals.ticks.size()), proposals.merged);
  if (proposals.source == Proposals::Source::Midi) return counts + MidiTrackText(proposals);
  if (!proposals.analysis) return {};
  if (!proposals.analysisDone) return FormatText("候補を探しています… %d%%", proposals.analysisPercent);
  // The default says it chose; a stepped one shows its factor on that choice.
  const std::string sensitivity =
      proposals.sensitivity == Proposals::DefaultSensitivity
          ? FormatText("感度 自動 %.3f", proposals.pickedDelta)
          : FormatText("感度 自動×%.2g %.3f", proposals.Sensitivity(), proposals.pickedDelta);
  const std::string late =
      proposals.lateMarkers.empty() ? "" : FormatText(" 遅いマーカー %d", static_cast<int>(proposals.lateMarkers.size()));
  return counts + sensitivity + late;
}

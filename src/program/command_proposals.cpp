#include "program/command_proposals.h"

#include <string>

#include "base/byte_file.h"
#include "base/format_text.h"
#include "base/terminal_text.h"
#include "editor/midi_proposals.h"
#include "editor/proposal_state.h"
#include "onsets/onset_picking.h"
#include "onsets/spectral_flux.h"
#include "sound/midi_file.h"

namespace {

std::int32_t SetMarkers(SliceEditor& editor, const std::vector<std::int32_t>& ticks) {
  std::int32_t added = 0;
  for (std::int32_t tick : ticks) {
    if (!InMarkerRange(tick)) continue;
    added += editor.layout.markers[static_cast<std::size_t>(tick)] == 0 ? 1 : 0;
    editor.layout.markers[static_cast<std::size_t>(tick)] = 1;
  }
  return added;
}

void PlaceOnsets(SliceEditor& editor, double sensitivity, std::FILE* err) {
  const FluxCurve curve = ComputeSpectralFlux(*editor.sound);
  if (sensitivity <= 0) sensitivity = AutoDelta(curve, 1.0);
  const std::vector<std::int64_t> onsets = PickOnsets(curve, sensitivity);
  const ProposedTicks snapped = SnapOnsets(onsets, editor.SoundTickGrid(), editor.grid, editor.lengthTicks);
  const std::int32_t added = SetMarkers(editor, snapped.ticks);
  std::fprintf(err, "morvelanii: %zu onsets at sensitivity %.3f, on %zu grid lines of 1/%d (%d merged), %d new markers\n",
               onsets.size(), sensitivity, snapped.ticks.size(), editor.grid, snapped.merged, added);
}

bool PlaceMidiNotes(SliceEditor& editor, const std::string& path, std::FILE* err) {
  const BytesRead file = ReadWholeFile(path, MidiFileCap);
  if (!file.result.Ok()) {
    const std::string reason =
        file.result.TooLarge() ? std::string("it is larger than ") + MidiFileCapText : file.result.Reason();
    std::fprintf(err, "morvelanii: cannot read the MIDI file %s: %s\n", TerminalText(path).c_str(), reason.c_str());
    return false;
  }
  const MidiReadResult read = ParseMidiFile(file.bytes);
  std::optional<OutcomeReport> refusal;
  if (!ProposeMidiNotes(editor, read, refusal)) {
    std::fprintf(err, "morvelanii: cannot use the MIDI file %s: %s\n", TerminalText(path).c_str(),
                 EnglishText(refusal->outcome, refusal->facts).c_str());
    return false;
  }
  SettleProposals(editor);
  const std::int32_t added = SetMarkers(editor, editor.proposals.ticks);
  std::fprintf(err, "morvelanii: %zu notes on %zu ticks from %s, %d new markers\n",
               editor.proposals.ticks.size() + static_cast<std::size_t>(editor.proposals.merged),
               editor.proposals.ticks.size(), TerminalText(path).c_str(), added);
  const std::int32_t tempo = FirstTempoBpm100(*read.file);
  if (tempo != 0 && tempo != editor.Bpm100())
    std::fprintf(err, "morvelanii: the MIDI file's tempo is %d.%02d BPM; the markers follow %d.%02d (--bpm sets it)\n",
                 tempo / 100, tempo % 100, editor.Bpm100() / 100, editor.Bpm100() % 100);
  editor.proposals = Proposals{};
  return true;
}

}  // namespace

bool PlaceCommandLineProposals(SliceEditor& editor, const CommandLine& line, std::FILE* err) {
  if (!editor.sound) return false;
  if (line.onsetSensitivity >= 0) PlaceOnsets(editor, line.onsetSensitivity, err);
  if (!line.midiPath.empty() && !PlaceMidiNotes(editor, line.midiPath, err)) return false;
  return true;
}

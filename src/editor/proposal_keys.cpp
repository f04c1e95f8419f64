/*
 * Turns key presses into changes of the proposal state and, on H, into markers. The keys only set
 * the source, sensitivity or track; SettleProposals later derives the ticks from them, so H
 * accepts the ticks of the last settling.
 */
#include "editor/proposal_keys.h"

#include <algorithm>

#include "editor/onset_analysis.h"
#include "editor/proposal_state.h"

namespace {

// Hides only when onsets are already showing; while MIDI proposals show, D switches to the onsets
// instead.
void ToggleOnsets(SliceEditor& editor) {
  Proposals& proposals = editor.proposals;
  if (proposals.visible && proposals.source == Proposals::Source::Onsets) {
    proposals.visible = false;
    return;
  }
  if (!editor.sound) return;
  if (!proposals.analysis) {
    proposals.analysis = std::make_shared<OnsetAnalysis>(editor.sound);
    // Records the owner, by which SettleProposals notices that the sound was replaced.
    proposals.forSound = editor.sound;
  }
  proposals.source = Proposals::Source::Onsets;
  proposals.visible = true;
}

void StepSensitivity(Proposals& proposals, int direction) {
  const auto last = static_cast<std::int32_t>(Proposals::Sensitivities.size()) - 1;
  proposals.sensitivity = std::clamp(proposals.sensitivity + direction, 0, last);
}

void StepMidiTrack(Proposals& proposals) {
  const auto tracks = static_cast<std::int32_t>(proposals.midiTracks.size());
  // One extra state stands for all tracks: with two tracks the steps are 0, 1, 2, 0.
  proposals.midiTrack = tracks == 0 ? 0 : (proposals.midiTrack + 1) % (tracks + 1);
}

}  // namespace

void ProposalKeys(SliceEditor& editor, EditorServices& services) {
  const KeyboardInput& keys = services.keyboard;
  Proposals& proposals = editor.proposals;
  if (keys.FirstPress(key::D)) ToggleOnsets(editor);
  if (!proposals.visible) return;
  const bool onsets = proposals.source == Proposals::Source::Onsets;
  if (keys.FirstPress(key::F) && onsets) StepSensitivity(proposals, -1);
  if (keys.FirstPress(key::G) && onsets) StepSensitivity(proposals, +1);
  if (keys.FirstPress(key::N) && !onsets) StepMidiTrack(proposals);
  if (keys.FirstPress(key::H)) {
    // Integer division drops to the measure's first tick: at 192 ticks per measure, cursor 200
    // gives 192 to 383.
    const std::int32_t first = editor.cursor / TicksPerMeasure * TicksPerMeasure;
    AcceptProposals(editor, first, first + TicksPerMeasure - 1);
  }
}

void ProposalCtrlKeys(SliceEditor& editor, EditorServices& services) {
  if (!services.keyboard.FirstPress(key::H) || !editor.proposals.visible || editor.proposals.ticks.empty()) return;
  if (services.Ask("候補をすべてマーカーにしますか？")) AcceptProposals(editor, 0, MarkerEnd);
}

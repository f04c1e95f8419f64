/*
 * Turns the sound's onsets, then a MIDI file's notes, into markers of the document's layout. Both
 * sources are reduced to ticks and pass through one setter, so markers already set stay set. The
 * layout's BPM and shift must be final before the call, because the onset grid is built from them.
 * When the MIDI file is refused, the onset markers placed before it remain in the document.
 */
#include "program/command_proposals.h"

#include <string>

#include "base/byte_file.h"
#include "base/format_text.h"
#include "base/terminal_text.h"
#include "editor/midi_proposals.h"
#include "chart/midi_use.h"
#include "editor/proposals.h"
#include "onsets/onset_picking.h"
#include "onsets/spectral_flux.h"
#include "sound/midi_file.h"

namespace {

// Returns the markers newly set, not the ticks received: for ticks 0, 48, 48 in range, with marker
// 0 already set, it returns 1.
std::int32_t SetMarkers(SoundDocument& document, const std::vector<std::int32_t>& ticks) {
  std::int32_t added = 0;
  for (std::int32_t tick : ticks) {
    // Must precede the indexing: a negative tick cast to size_t would become a huge index.
    if (!InMarkerRange(tick)) continue;
    std::uint8_t& marker = document.layout.markers[static_cast<std::size_t>(tick)];
    added += marker == 0 ? 1 : 0;
    marker = 1;
  }
  return added;
}

void PlaceOnsets(SoundDocument& document, const SoundClip& sound, std::int32_t lengthTicks, double sensitivity,
                 std::FILE* err) {
  const FluxCurve curve = ComputeSpectralFlux(sound);
  // The replaced value is also the one printed below, so the user can pass it back explicitly.
  if (sensitivity <= 0) sensitivity = AutoDelta(curve, 1.0);
  const std::vector<std::int64_t> onsets = PickOnsets(curve, sensitivity);
  const TickGrid grid{document.layout.Bpm100(), document.layout.shift, sound.sampleRate};
  const ProposedTicks snapped = SnapOnsets(onsets, grid, document.grid, lengthTicks);
  const std::int32_t added = SetMarkers(document, snapped.ticks);
  std::fprintf(err, "morvelanii: %zu onsets at sensitivity %.3f, on %zu grid lines of 1/%d (%d merged), %d new markers\n",
               onsets.size(), sensitivity, snapped.ticks.size(), document.grid, snapped.merged, added);
}

bool PlaceMidiNotes(SoundDocument& document, std::int32_t lengthTicks, const std::string& path, std::FILE* err) {
  const BytesRead file = ReadWholeFile(path, MidiFileCap);
  if (!file.result.Ok()) {
    const std::string reason =
        file.result.TooLarge() ? std::string("it is larger than ") + MidiFileCapText : file.result.Reason();
    std::fprintf(err, "morvelanii: cannot read the MIDI file %s: %s\n", TerminalText(path).c_str(), reason.c_str());
    return false;
  }
  const MidiReadResult read = ParseMidiFile(file.bytes);
  // Returning here is what lets the code below dereference read.file.
  if (const std::optional<OutcomeReport> refusal = MidiRefusalOf(read)) {
    std::fprintf(err, "morvelanii: cannot use the MIDI file %s: %s\n", TerminalText(path).c_str(),
                 EnglishText(refusal->outcome, refusal->facts).c_str());
    return false;
  }
  // Tracks are pooled before merging, so notes of different tracks on one tick share a marker.
  std::vector<std::int32_t> ticks;
  for (const MidiTrackTicks& track : MidiTrackTicksOf(*read.file))
    ticks.insert(ticks.end(), track.ticks.begin(), track.ticks.end());
  const ProposedTicks notes = MergeTicks(std::move(ticks), lengthTicks);
  const std::int32_t added = SetMarkers(document, notes.ticks);
  // Merged notes are added back: 8 ticks with 2 merged report 10 notes.
  std::fprintf(err, "morvelanii: %zu notes on %zu ticks from %s, %d new markers\n",
               notes.ticks.size() + static_cast<std::size_t>(notes.merged), notes.ticks.size(),
               TerminalText(path).c_str(), added);
  const std::int32_t tempo = FirstTempoBpm100(*read.file);
  const std::int32_t bpm100 = document.layout.Bpm100();
  // Only a notice; the layout's BPM stays. A tempo of 12505 prints as 125.05.
  if (tempo != 0 && tempo != bpm100)
    std::fprintf(err, "morvelanii: the MIDI file's tempo is %d.%02d BPM; the markers follow %d.%02d (--bpm sets it)\n",
                 tempo / 100, tempo % 100, bpm100 / 100, bpm100 % 100);
  return true;
}

}  // namespace

bool PlaceCommandLineMarkers(SoundDocument& document, const SoundClip& sound, std::int32_t lengthTicks,
                             const CommandLine& line, std::FILE* err) {
  // Zero must pass this test, since it requests the automatic sensitivity.
  if (line.onsetSensitivity >= 0) PlaceOnsets(document, sound, lengthTicks, line.onsetSensitivity, err);
  if (!line.midiPath.empty() && !PlaceMidiNotes(document, lengthTicks, line.midiPath, err)) return false;
  return true;
}

/*
 * Reads a MIDI file, converts its note starts to marker ticks and sets them as the editor's
 * proposals, then offers the file's tempo. Size, reading and parsing are checked before the editor
 * is touched, so a refused file changes nothing in it.
 */
#include "editor/midi_proposals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/byte_file.h"
#include "base/format_text.h"
#include "base/terminal_text.h"

namespace {

constexpr std::int32_t BpmWholeMax = 9999;

std::string NoticeText(const std::string& path, const std::string& why) {
  return "MIDIファイルを使えませんでした。\n" + TerminalText(path) + "\n" + why;
}

}  // namespace

std::int32_t MidiTickToMarkerTick(std::uint64_t tick, std::int32_t ticksPerQuarter) {
  if (ticksPerQuarter <= 0) return 0;
  const std::uint64_t q = static_cast<std::uint64_t>(ticksPerQuarter);
  const std::uint64_t limit = static_cast<std::uint64_t>(MarkerEnd) + 1;  // past the markers either way
  // Compared before multiplying, so that tick * 96 cannot overflow and the result fits 32 bits.
  if (tick / q > limit) return static_cast<std::int32_t>(limit);
  // Rounds to nearest in integers, halves up: tick 245 at 480 per quarter is 24.5, and (23520 +
  // 480) / 960 gives 25.
  return static_cast<std::int32_t>((tick * 96 + q) / (2 * q));
}

std::vector<MidiTrackTicks> MidiTrackTicksOf(const MidiFile& file) {
  std::vector<MidiTrackTicks> tracks;
  for (const MidiTrack& track : file.tracks) {
    if (track.noteStarts.empty()) continue;  // tempo maps, lyrics...: nothing to propose
    // Tracks without notes get no entry, so an index here can differ from the track's index in the
    // file.
    MidiTrackTicks& ticks = tracks.emplace_back();
    ticks.name = track.name;
    for (std::uint64_t start : track.noteStarts) ticks.ticks.push_back(MidiTickToMarkerTick(start, file.ticksPerQuarter));
  }
  return tracks;
}

bool ProposeMidiNotes(SliceEditor& editor, const MidiReadResult& read, std::optional<OutcomeReport>& refusal) {
  refusal = MidiRefusalOf(read);
  if (refusal) return false;
  Proposals& proposals = editor.proposals;
  if (proposals.forSound != editor.sound) proposals.analysis.reset();  // of another sound
  proposals.forSound = editor.sound;
  proposals.midiTracks = MidiTrackTicksOf(*read.file);
  // The track list is new, so an index chosen in the old one no longer applies.
  proposals.midiTrack = 0;
  proposals.source = Proposals::Source::Midi;
  proposals.visible = true;
  return true;
}

void TakeMidiFile(SliceEditor& editor, EditorServices& services, const std::string& path) {
  const BytesRead file = ReadWholeFile(path, MidiFileCap);
  if (file.result.TooLarge()) {
    services.Tell(NoticeText(path, std::string("ファイルが大きすぎます（") + MidiFileCapText + "まで）。"));
    return;
  }
  if (!file.result.Ok()) {
    services.Tell(NoticeText(path, "ファイルを読めませんでした（" + file.result.Reason() + "）。"));
    return;
  }
  const MidiReadResult read = ParseMidiFile(file.bytes);
  std::optional<OutcomeReport> refusal;
  if (!ProposeMidiNotes(editor, read, refusal)) {
    services.Tell(NoticeText(path, JapaneseText(refusal->outcome, refusal->facts)));
    return;
  }
  const std::int32_t bpm100 = FirstTempoBpm100(*read.file);
  // In hundredths, up to 9999.99. A tempo of 0, one equal to the current BPM or one out of range
  // raises no question; the proposals stay either way.
  if (bpm100 == 0 || bpm100 == editor.Bpm100() || bpm100 < BpmWholeMin * 100 || bpm100 > BpmWholeMax * 100 + 99) return;
  if (services.Ask(FormatText("MIDIファイルのテンポは BPM %d.%02d です。\nこのBPMにしますか？", bpm100 / 100, bpm100 % 100))) {
    // 12050 becomes 120 and 50.
    editor.layout.bpmWhole = bpm100 / 100;
    editor.layout.bpmHundredths = bpm100 % 100;
  }
}

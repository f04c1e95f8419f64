#include "editor/midi_proposals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/byte_file.h"
#include "base/format_text.h"
#include "base/terminal_text.h"

namespace {

constexpr std::int32_t BpmWholeMin = 30;
constexpr std::int32_t BpmWholeMax = 9999;
constexpr std::int32_t TempoBpm100Min = 3000;   // 30.00
constexpr std::int32_t TempoBpm100Max = 99999;  // 999.99

std::string NoticeText(const std::string& path, const std::string& why) {
  return "MIDIファイルを使えませんでした。\n" + TerminalText(path) + "\n" + why;
}

const char* ErrorReason(MidiError error) {
  switch (error) {
    case MidiError::NotMidi: return "SMF（標準MIDIファイル）ではないようです。";
    case MidiError::Truncated: return "ファイルが途中で切れています。";
    case MidiError::UnsupportedFormat: return "SMFのフォーマット2には対応していません。";
    case MidiError::SmpteDivision: return "時間単位がSMPTE形式のファイルには対応していません。";
    case MidiError::BadData: return "SMFとして正しくないデータがあります。";
    case MidiError::None: break;
  }
  return "";
}

std::vector<MidiTrackTicks> TrackTicks(const MidiFile& file) {
  std::vector<MidiTrackTicks> tracks;
  for (const MidiTrack& track : file.tracks) {
    if (track.noteStarts.empty()) continue;  // tempo maps, lyrics...: nothing to propose
    MidiTrackTicks& ticks = tracks.emplace_back();
    ticks.name = track.name;
    for (std::uint64_t start : track.noteStarts) ticks.ticks.push_back(MidiTickToMarkerTick(start, file.ticksPerQuarter));
  }
  return tracks;
}

}  // namespace

std::int32_t MidiTickToMarkerTick(std::uint64_t tick, std::int32_t ticksPerQuarter) {
  if (ticksPerQuarter <= 0) return 0;
  const std::uint64_t q = static_cast<std::uint64_t>(ticksPerQuarter);
  const std::uint64_t limit = static_cast<std::uint64_t>(MarkerEnd) + 1;  // past the markers either way
  if (tick / q > limit) return static_cast<std::int32_t>(limit);
  return static_cast<std::int32_t>((tick * 96 + q) / (2 * q));
}

std::int32_t FirstTempoBpm100(const MidiFile& file) {
  if (file.tempos.empty() || file.tempos.front().microsPerQuarter == 0) return 0;
  const long long bpm100 = std::llround(6e9 / file.tempos.front().microsPerQuarter);
  return static_cast<std::int32_t>(std::min<long long>(bpm100, std::numeric_limits<std::int32_t>::max()));
}

double FirstTempoBpm(const MidiFile& file) {
  if (file.tempos.empty()) return 0;
  const std::uint32_t micros = file.tempos.front().microsPerQuarter;
  return micros == 0 ? std::numeric_limits<double>::infinity() : 6e7 / micros;
}

bool TempoOutOfRange(const MidiFile& file) {
  if (file.tempos.empty()) return false;
  const std::int32_t bpm100 = file.tempos.front().microsPerQuarter == 0 ? std::numeric_limits<std::int32_t>::max()
                                                                          : FirstTempoBpm100(file);
  return bpm100 < TempoBpm100Min || bpm100 > TempoBpm100Max;
}

bool TempoChanges(const MidiFile& file) {
  for (const MidiTempo& tempo : file.tempos)
    if (tempo.microsPerQuarter != file.tempos.front().microsPerQuarter) return true;
  return false;
}

std::string MidiRefusal(const MidiReadResult& read) {
  if (!read.file) return ErrorReason(read.error);
  if (TempoChanges(*read.file)) return "途中でテンポが変わるファイルには対応していません。";
  if (TempoOutOfRange(*read.file))
    return FormatText("テンポ（BPM %.2f）が30〜999.99の範囲外です。", FirstTempoBpm(*read.file));
  for (const MidiTrack& track : read.file->tracks)
    if (!track.noteStarts.empty()) return {};
  return "ノートがありません。";
}

bool ProposeMidiNotes(SliceEditor& editor, const MidiReadResult& read, std::string& why) {
  why = MidiRefusal(read);
  if (!why.empty()) return false;
  Proposals& proposals = editor.proposals;
  if (proposals.forSound != editor.sound) proposals.analysis.reset();  // of another sound
  proposals.forSound = editor.sound;
  proposals.midiTracks = TrackTicks(*read.file);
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
  std::string why;
  if (!ProposeMidiNotes(editor, read, why)) {
    services.Tell(NoticeText(path, why));
    return;
  }
  const std::int32_t bpm100 = FirstTempoBpm100(*read.file);
  if (bpm100 == 0 || bpm100 == editor.Bpm100() || bpm100 < BpmWholeMin * 100 || bpm100 > BpmWholeMax * 100 + 99) return;
  if (services.Ask(FormatText("MIDIファイルのテンポは BPM %d.%02d です。\nこのBPMにしますか？", bpm100 / 100, bpm100 % 100))) {
    editor.layout.bpmWhole = bpm100 / 100;
    editor.layout.bpmHundredths = bpm100 % 100;
  }
}

// The MIDI reader on arbitrary bytes, then its notes as proposals over a
// loaded sound and one frame: whatever the file, the reader says yes or no,
// what it gives holds together, and the editor comes out whole.
#include "editor/midi_proposals.h"
#include "editor/save_file.h"
#include "fuzz_support.h"
#include "sound/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const MidiReadResult read = ParseMidiFile(bytes);
  if (read.file.has_value() == (read.error != MidiError::None)) fuzz::Fail("a file and an error, or neither");
  if (!read.file) return 0;
  {
    if (read.file->ticksPerQuarter <= 0 || read.file->ticksPerQuarter > 0x7FFF) fuzz::Fail("division out of range");
    if (read.file->format < 0 || read.file->format > 1) fuzz::Fail("format other than 0 or 1");
    for (const MidiTrack& track : read.file->tracks)
      for (std::size_t i = 1; i < track.noteStarts.size(); ++i)
        if (track.noteStarts[i] < track.noteStarts[i - 1]) fuzz::Fail("note starts not ascending");
  }

  fuzz::Headless h;
  static const auto sound = std::make_shared<const SoundClip>(fuzz::SmallSound("midi.wav"));
  h.editor.sound = sound;
  h.Frame();
  const std::vector<std::uint8_t> before = SaveFileBytes(h.editor.layout);
  std::optional<OutcomeReport> refusal;
  const bool proposed = ProposeMidiNotes(h.editor, read, refusal);
  if (proposed == refusal.has_value()) fuzz::Fail("proposed and refused, or neither");
  h.keys.down[key::N] = true;
  h.Frame();
  h.Frame();
  fuzz::CheckEditor(h.editor);
  if (SaveFileBytes(h.editor.layout) != before) fuzz::Fail("proposals changed the layout");
  std::int32_t last = 0;
  for (std::int32_t tick : h.editor.proposals.ticks) {
    if (tick <= last || tick > MarkerEnd) fuzz::Fail("proposed ticks not ascending inside 1..49152");
    last = tick;
  }
  return 0;
}

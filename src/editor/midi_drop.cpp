/*
 * Recognises a MIDI file by its first four bytes and passes a dropped one on only when a sound is
 * loaded.
 */
#include "editor/midi_drop.h"

#include <cstring>

#include "base/byte_file.h"
#include "base/terminal_text.h"
#include "editor/midi_proposals.h"

bool FileStartsAsMidi(const std::string& path) {
  const OpenedFile opened = OpenForReading(path);
  char head[4] = {};
  // A file that cannot be opened or has under four bytes counts as not MIDI.
  return opened.file && std::fread(head, 1, 4, opened.file.get()) == 4 && std::memcmp(head, "MThd", 4) == 0;
}

void TakeDroppedMidi(SliceEditor& editor, EditorServices& services, const std::string& path) {
  if (!editor.sound) {
    services.Tell("MIDIファイルの候補は、サウンドを読み込んでから使えます。\n" + TerminalText(path));
    return;
  }
  TakeMidiFile(editor, services, path);
}

// A path handed over by a second start, as the window's pump puts it in the
// drop table, then the frame that takes it: whatever the message, the slot
// is emptied, a MIDI file leaves the sound, any other path is loaded or
// refused with a notice that keeps the sound, and the editor comes out whole. The paths are
// taken inside a folder of a sound, a MIDI file, a folder, an empty file and
// a FIFO, made once per process.
#include <sys/stat.h>

#include <string>

#include "editor/midi_drop.h"
#include "fixtures/midi_fixtures.h"
#include "fixtures/file_bytes.h"
#include "fuzz_support.h"
#include "program/frame_loop.h"
#include "sound/wav_writer.h"

namespace {

const std::filesystem::path& HandedFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path made = fuzz::ScratchFolder() / "handed";
    std::filesystem::create_directories(made / "folder");
    if (!WriteWav(fuzz::SmallSound("", 800), (made / "sound.wav").string()).Ok()) std::abort();
    MidiTrackBytes notes(false);
    notes.NoteOn(0, 60).NoteOn(96, 62).End();
    WriteFileBytes(made / "notes.mid", MidiFileBytes(0, 96, {notes}));
    WriteFileBytes(made / "empty.wav", {});
    mkfifo((made / "fifo").c_str(), 0600);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string message(reinterpret_cast<const char*>(data), size);
  // What the socket side drops; and no way out of the folder.
  if (message.empty() || message.size() > 4096 || message.find('\0') != std::string::npos ||
      message.find("..") != std::string::npos)
    return 0;
  const std::string path = HandedFolder().string() + "/" + message;
  static const auto sound = std::make_shared<const SoundClip>(fuzz::SmallSound((HandedFolder() / "sound.wav").string(), 800));

  fuzz::ReusedSession reused;
  Session& session = *reused;
  session.Editor().sound = sound;
  session.platform.droppedPaths.slots[0] = path;
  session.Frames(1, 0);

  if (!session.platform.droppedPaths.slots[0].empty()) fuzz::Fail("the handed-over path left in the drop table");
  fuzz::CheckEditor(session.Editor());
  const auto& now = session.Editor().sound;
  if (FileStartsAsMidi(path)) {
    if (now != sound) fuzz::Fail("a MIDI file replaced the sound");
  } else {
    // A path that is no usable sound keeps the sound there was.
    const bool loaded = now && now->path == path;
    const bool refused = now == sound && !session.dialogs.shown.empty();
    if (!loaded && !refused) fuzz::Fail("a path neither loaded nor refused with a notice, the sound kept");
  }
  return 0;
}

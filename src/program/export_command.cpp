#include "program/export_command.h"

#include <memory>
#include <string>
#include <utility>

#include "editor/save_file.h"
#include "editor/slice_export.h"
#include "program/command_proposals.h"
#include "program/frame_loop.h"
#include "program/platform_services.h"
#include "sound/sound_loader.h"

namespace {

constexpr int ExitAllWritten = 0;
constexpr int ExitSomeNotWritten = 1;
constexpr int ExitUnusableInput = 2;

const char* Reason(SoundLoadError error) {
  switch (error) {
    case SoundLoadError::CannotOpen: return "the file cannot be opened or read";
    case SoundLoadError::UnknownFormat: return "it is neither a WAV nor an Ogg Vorbis file";
    case SoundLoadError::OggRefused: return "the Ogg Vorbis decoder refuses it";
    case SoundLoadError::MissingFormatChunk: return "it has no usable \"fmt \" chunk";
    case SoundLoadError::MissingDataChunk: return "it has no \"data\" chunk";
    case SoundLoadError::BadFormat: return "its header gives 0 channels, 0 bits or a rate of 0";
    case SoundLoadError::UnsupportedEncoding: return "its sample encoding is not supported";
    default: return "it cannot be used";
  }
}

// One line per slice on the terminal.
class TerminalProgress : public SliceExportProgress {
 public:
  explicit TerminalProgress(std::FILE* err) : err_(err) {}
  bool AfterSlice(int done, int total, const std::string& fileName, bool written) override {
    std::fprintf(err_, "morvelanii: %03d/%03d %s %s\n", done, total, written ? "wrote" : "could not write",
                 fileName.c_str());
    return false;
  }

 private:
  std::FILE* err_;
};

}  // namespace

int RunExportCommand(const CommandLine& line, std::FILE* err, std::FILE* out) {
  SoundLoadResult loaded = LoadSound(line.soundPath);
  if (!loaded.clip) {
    std::fprintf(err, "morvelanii: cannot use the sound %s: %s\n", line.soundPath.c_str(), Reason(loaded.error));
    return ExitUnusableInput;
  }
  // With markers to place from the sound or a MIDI file the save file may be
  // missing: the layout then starts from the editor's defaults.
  const bool placesMarkers = line.onsetSensitivity > 0 || !line.midiPath.empty();
  const std::string saveFile = SaveFileName(line.soundPath);
  const SaveFileReadResult saved = ReadSaveFile(saveFile);
  if (!saved.layout && (saved.error == SaveFileError::TooShort || !placesMarkers)) {
    if (saved.error == SaveFileError::TooShort)
      std::fprintf(err, "morvelanii: the save file %s is shorter than %zu bytes\n", saveFile.c_str(), SaveFileSize);
    else
      std::fprintf(err, "morvelanii: no save file %s (save the layout with T in the editor)\n", saveFile.c_str());
    return ExitUnusableInput;
  }

  // The editor as M would find it: the layout loaded, then one frame with no
  // keys, no window and no sound device, which normalises the BPM, derives
  // the length and sets marker 0 exactly as the editor's frame does.
  PlatformServices headless{PlatformPorts{}};
  SliceEditor editor;
  editor.sound = std::make_shared<const SoundClip>(std::move(*loaded.clip));
  editor.silenceDb = line.silenceDb;
  editor.grid = line.grid;
  if (saved.layout) editor.layout = *saved.layout;
  if (line.bpm100 > 0) {
    editor.layout.bpmWhole = line.bpm100 / 100;
    editor.layout.bpmHundredths = line.bpm100 % 100;
  }
  RunFrame(editor, headless);
  if (placesMarkers) {
    if (!PlaceCommandLineProposals(editor, line, err)) return ExitUnusableInput;
    RunFrame(editor, headless);
  }

  if (line.printMarkers) {
    for (std::int32_t tick = 0; tick <= MarkerEnd; ++tick)
      if (editor.MarkerAt(tick)) std::fprintf(out, "%d\n", tick);
    return ExitAllWritten;
  }

  TerminalProgress progress(err);
  const SliceExportResult result = ExportSlices(editor, progress);
  if (result.failedCount > 0) {
    std::fprintf(err, "morvelanii: %d of %d files could not be written, the first %s\n", result.failedCount,
                 result.sliceTotal, result.firstFailed.c_str());
    return ExitSomeNotWritten;
  }
  std::fprintf(err, "morvelanii: %d slices written\n", result.sliceTotal);
  return ExitAllWritten;
}

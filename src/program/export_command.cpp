#include "program/export_command.h"

#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/format_text.h"
#include "editor/bms_export.h"
#include "editor/save_file.h"
#include "editor/slice_export.h"
#include "editor/stale_slices.h"
#include "program/command_proposals.h"
#include "program/frame_loop.h"
#include "sound/sound_loader.h"

namespace {

constexpr int ExitAllWritten = 0;
constexpr int ExitSomeNotWritten = 1;
constexpr int ExitUnusableInput = 2;

const char* Reason(SoundLoadError error) {
  switch (error) {
    case SoundLoadError::CannotOpen: return "the file cannot be opened or read";
    case SoundLoadError::NotRegularFile: return "it is not a regular file";
    case SoundLoadError::UnknownFormat: return "it is neither a WAV nor an Ogg Vorbis file";
    case SoundLoadError::OggRefused: return "the Ogg Vorbis decoder refuses it";
    case SoundLoadError::MissingFormatChunk: return "it has no usable \"fmt \" chunk";
    case SoundLoadError::MissingDataChunk: return "it has no \"data\" chunk";
    case SoundLoadError::BadFormat: return "its header gives 0 channels, 0 bits or a rate of 0";
    case SoundLoadError::UnsupportedEncoding: return "its sample encoding is not supported";
    case SoundLoadError::TooLarge: return "it holds more data than a sound can count";
    default: return "it cannot be used";
  }
}

// The system's reason after the sound's, when it gave one.
std::string SoundRefusal(const SoundLoadResult& loaded) {
  std::string text = Reason(loaded.error);
  if (loaded.error == SoundLoadError::CannotOpen && !loaded.file.Ok()) text += " (" + loaded.file.Reason() + ")";
  return text;
}

int RefuseSound(const std::string& path, const SoundLoadResult& refusal, std::FILE* err) {
  std::fprintf(err, "morvelanii: cannot use the sound %s: %s\n", path.c_str(), SoundRefusal(refusal).c_str());
  return ExitUnusableInput;
}

void TellSaveFileRefusal(const std::string& saveFile, const SaveFileReadResult& saved, std::FILE* err) {
  if (saved.error == SaveFileError::TooShort)
    std::fprintf(err, "morvelanii: the save file %s is shorter than %zu bytes\n", saveFile.c_str(), SaveFileSize);
  else if (saved.file.error == std::errc::no_such_file_or_directory)
    std::fprintf(err, "morvelanii: no save file %s (save the layout with T in the editor)\n", saveFile.c_str());
  else
    std::fprintf(err, "morvelanii: cannot read the save file %s: %s\n", saveFile.c_str(), saved.file.Reason().c_str());
}

// One line per slice on the terminal, with the reason of a failure.
class TerminalProgress : public SliceExportProgress {
 public:
  explicit TerminalProgress(std::FILE* err) : err_(err) {}
  bool AfterSlice(int done, int total, const std::string& fileName, const FileResult& written) override {
    if (written.Ok())
      std::fprintf(err_, "morvelanii: %03d/%03d wrote %s\n", done, total, fileName.c_str());
    else
      std::fprintf(err_, "morvelanii: %03d/%03d could not write %s: %s\n", done, total, fileName.c_str(),
                   written.Reason().c_str());
    return false;
  }
  bool AfterSharedSlice(int done, int total, const std::string& sharedFile) override {
    std::fprintf(err_, "morvelanii: %03d/%03d shares %s\n", done, total, sharedFile.c_str());
    return false;
  }

 private:
  std::FILE* err_;
};

const char* BmsReason(BmsWriteError error) {
  switch (error) {
    case BmsWriteError::NumbersTooHigh: return "its WAV numbers pass zz (3843), the highest that base 62 spells";
    case BmsWriteError::NotShiftJis: return "the sound's name has a character Shift_JIS cannot write";
    case BmsWriteError::CannotWrite: return "the file cannot be written";
    default: return "it cannot be written";
  }
}

// The chart beside the slices, without questions: base 62 when the numbers
// need it, an existing chart replaced. False when it was not written.
bool WriteChart(const SliceEditor& editor, const std::vector<std::int32_t>& shares, std::FILE* err) {
  BmsChart chart = ChartOf(editor, &shares);
  chart.base62 = NeedsBase62(chart);
  const std::string fileName = BmsFileName(editor.sound->path);
  const BmsWriteResult written = WriteBmsChart(chart, fileName);
  if (written.error != BmsWriteError::None) {
    const std::string reason = written.error == BmsWriteError::CannotWrite ? written.reason : BmsReason(written.error);
    std::fprintf(err, "morvelanii: could not write %s: %s\n", fileName.c_str(), reason.c_str());
    return false;
  }
  std::fprintf(err, "morvelanii: wrote %s%s\n", fileName.c_str(),
               chart.base62 ? " (#BASE 62: its WAV numbers pass ZZ)" : "");
  return true;
}

void TellStaleFiles(const SliceEditor& editor, int sliceCount, std::FILE* err) {
  const std::vector<std::string> stale = StaleSliceFiles(editor.sound->path, sliceCount);
  if (stale.empty()) return;
  std::fprintf(err, "morvelanii: %zu files of an earlier, longer export remain (not deleted), the first %s\n",
               stale.size(), stale.front().c_str());
}

// A chained file read only in part: the export still runs, on what was read.
std::string LinksLeftOutText(const LinksLeftOut& leftOut) {
  std::string text = FormatText("the Ogg Vorbis links from link %d on (%d Hz, %d channel%s", leftOut.firstLink,
                                leftOut.sampleRate, leftOut.channels, leftOut.channels == 1 ? "" : "s");
  if (leftOut.frames >= 0 && leftOut.sampleRate > 0)
    text += FormatText(", %.1f s", static_cast<double>(leftOut.frames) / leftOut.sampleRate);
  return text + ") differ in rate or channels from the first and were left out";
}

}  // namespace

int RunExportCommand(const CommandLine& line, std::FILE* err, std::FILE* out) {
  // The sound is opened, then the save file read, and only then is the sound
  // decoded: a missing or short save file is refused at once. With markers
  // to place from the sound or a MIDI file the save file may be missing: the
  // layout then starts from the editor's defaults.
  OpenedSound sound = OpenSound(line.soundPath);
  if (!sound.file) return RefuseSound(line.soundPath, sound.refusal, err);
  const bool placesMarkers = line.onsetSensitivity > 0 || !line.midiPath.empty();
  const std::string saveFile = SaveFileName(line.soundPath);
  const SaveFileReadResult saved = ReadSaveFile(saveFile);
  const bool missing = saved.error != SaveFileError::TooShort && saved.file.error == std::errc::no_such_file_or_directory;
  if (!saved.layout && !(placesMarkers && missing)) {
    TellSaveFileRefusal(saveFile, saved, err);
    return ExitUnusableInput;
  }

  SoundLoadResult loaded = LoadSound(std::move(sound));
  if (!loaded.clip) return RefuseSound(line.soundPath, loaded, err);
  if (loaded.leftOut.firstLink > 0) std::fprintf(err, "morvelanii: %s\n", LinksLeftOutText(loaded.leftOut).c_str());

  // The editor as M would find it: the layout loaded, then settled as a
  // frame with no keys settles it (the BPM normalised, the length derived,
  // marker 0 set), without a screen to draw.
  SliceEditor editor;
  editor.sound = std::make_shared<const SoundClip>(std::move(*loaded.clip));
  editor.silenceDb = line.silenceDb;
  editor.output = line.output;
  editor.grid = line.grid;
  editor.shareDuplicates = line.shareDuplicates;
  if (saved.layout) editor.layout = *saved.layout;
  if (line.bpm100 > 0) {
    editor.layout.bpmWhole = line.bpm100 / 100;
    editor.layout.bpmHundredths = line.bpm100 % 100;
  }
  SettleWithoutWindow(editor);
  if (placesMarkers) {
    if (!PlaceCommandLineProposals(editor, line, err)) return ExitUnusableInput;
    SettleWithoutWindow(editor);
  }

  if (line.printMarkers) {
    for (std::int32_t tick = 0; tick <= MarkerEnd; ++tick)
      if (editor.MarkerAt(tick)) std::fprintf(out, "%d\n", tick);
    return ExitAllWritten;
  }

  TerminalProgress progress(err);
  const SliceExportResult result = ExportSlices(editor, progress);
  TellStaleFiles(editor, result.sliceTotal, err);
  const bool chartWritten = !line.writeBms || WriteChart(editor, result.shares, err);
  if (result.failedCount > 0) {
    std::fprintf(err, "morvelanii: %d of %d files could not be written, the first %s: %s\n", result.failedCount,
                 result.sliceTotal, result.firstFailed.c_str(), result.firstReason.c_str());
    return ExitSomeNotWritten;
  }
  if (line.shareDuplicates)
    std::fprintf(err, "morvelanii: %d slices, %d files written (%d share a file)\n", result.sliceTotal,
                 result.sliceTotal - result.sharedCount, result.sharedCount);
  else
    std::fprintf(err, "morvelanii: %d slices written\n", result.sliceTotal);
  return chartWritten ? ExitAllWritten : ExitSomeNotWritten;
}

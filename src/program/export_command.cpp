#include "program/export_command.h"

#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/format_text.h"
#include "base/sound_path.h"
#include "base/shift_jis.h"
#include "base/terminal_text.h"
#include "base/utf8_text.h"
#include "editor/bms_export.h"
#include "editor/bmson_export.h"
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
constexpr int ExitOutOfMemory = 1;  // the input may be fine: another run may find the memory

const char* Reason(SoundLoadError error) {
  switch (error) {
    case SoundLoadError::CannotOpen: return "the file cannot be opened or read";
    case SoundLoadError::NotRegularFile: return "it is not a regular file";
    case SoundLoadError::UnknownFormat: return "it is none of WAV, Ogg Vorbis, FLAC, AIFF or MP3";
    case SoundLoadError::OggRefused: return "the Ogg Vorbis decoder refuses it";
    case SoundLoadError::FlacRefused: return "the FLAC decoder refuses it or finds a damaged frame";
    case SoundLoadError::Mp3Refused: return "the MP3 decoder finds no audio in it";
    case SoundLoadError::MissingAiffChunk: return "it has no usable \"COMM\" or \"SSND\" chunk";
    case SoundLoadError::MissingFormatChunk: return "it has no usable \"fmt \" chunk";
    case SoundLoadError::MissingDataChunk: return "it has no \"data\" chunk";
    case SoundLoadError::BadFormat: return "its header gives 0 channels, 0 bits or a rate of 0";
    case SoundLoadError::UnsupportedEncoding: return "its sample encoding is not supported";
    case SoundLoadError::RateTooHigh: return "its rate is past 2147483647 Hz";
    case SoundLoadError::TooLarge: return "it holds more data than a sound can count";
    case SoundLoadError::OutOfMemory: return "there is not enough memory to hold it";
    case SoundLoadError::None: break;
  }
  return "it cannot be used";
}

// The system's reason after the sound's, when it gave one.
std::string SoundRefusal(const SoundLoadResult& loaded) {
  if (loaded.error == SoundLoadError::RateTooHigh)
    return FormatText("its rate of %u Hz is past 2147483647 Hz", loaded.refusedRate);
  std::string text = Reason(loaded.error);
  if (loaded.error == SoundLoadError::CannotOpen && !loaded.file.Ok()) text += " (" + loaded.file.Reason() + ")";
  return text;
}

std::string CannotUseSoundLine(const std::string& path, const SoundLoadResult& refusal) {
  return "morvelanii: cannot use the sound " + TerminalText(path) + ": " + SoundRefusal(refusal) + "\n";
}

int RefuseSound(const std::string& path, const SoundLoadResult& refusal, std::FILE* err) {
  std::fputs(CannotUseSoundLine(path, refusal).c_str(), err);
  return refusal.error == SoundLoadError::OutOfMemory ? ExitOutOfMemory : ExitUnusableInput;
}

void TellSaveFileRefusal(const std::string& saveFile, const SaveFileReadResult& saved, std::FILE* err) {
  if (saved.error == SaveFileError::TooShort)
    std::fprintf(err, "morvelanii: the save file %s is shorter than %zu bytes\n", TerminalText(saveFile).c_str(), SaveFileSize);
  else if (saved.error == SaveFileError::TooLong)
    std::fprintf(err, "morvelanii: the save file %s is larger than %zu bytes\n", TerminalText(saveFile).c_str(), SaveFileReadCap);
  else if (saved.file.error == std::errc::no_such_file_or_directory)
    std::fprintf(err, "morvelanii: no save file %s (save the layout with T in the editor)\n", TerminalText(saveFile).c_str());
  else
    std::fprintf(err, "morvelanii: cannot read the save file %s: %s\n", TerminalText(saveFile).c_str(), saved.file.Reason().c_str());
}

// One line per slice on the terminal, with the reason of a failure.
class TerminalProgress : public SliceExportProgress {
 public:
  explicit TerminalProgress(std::FILE* err) : err_(err) {}
  bool AfterSlice(int done, int total, const std::string& fileName, const FileResult& written) override {
    if (written.Ok())
      std::fprintf(err_, "morvelanii: %03d/%03d wrote %s\n", done, total, TerminalText(fileName).c_str());
    else
      std::fprintf(err_, "morvelanii: %03d/%03d could not write %s: %s\n", done, total, TerminalText(fileName).c_str(),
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

std::string CharacterText(char32_t character) {
  return FormatText("U+%04X", static_cast<unsigned>(character));
}

std::string BmsReason(const BmsWriteResult& written) {
  const BmsNameCheck& names = written.names;
  switch (written.error) {
    case BmsWriteError::NumbersTooHigh: return "its WAV numbers pass zz (3843), the highest that base 62 spells";
    case BmsWriteError::NotShiftJis: return "the sound's name has a character Shift_JIS cannot write";
    case BmsWriteError::ControlCharacter:
      return "the name " + TerminalText(names.name) + " holds a control character (" + CharacterText(names.character) +
             ") that would start lines of its own";
    case BmsWriteError::NameNotKept: {
      const std::string standIn = ShiftJisStandIn(names.character);
      return "in the file name " + TerminalText(names.name) + ", " + Utf8Of(names.character) + " (" +
             CharacterText(names.character) + ") is read as another character in Shift_JIS, so its notes would play nothing" +
             (standIn.empty() ? std::string() : "; rename it to " + standIn);
    }
    case BmsWriteError::CannotWrite: return written.reason;
    case BmsWriteError::None: break;
  }
  return "it cannot be written";
}

// The chart beside the slices, without questions: base 62 when the numbers
// need it, an existing chart replaced. False when it was not written.
bool WriteChart(const SliceEditor& editor, const std::vector<std::int32_t>& shares, std::FILE* err) {
  BmsChart chart = ChartOf(editor, &shares);
  chart.base62 = NeedsBase62(chart);
  const std::string fileName = BmsFileName(editor.sound->path);
  const BmsWriteResult written = WriteBmsChart(chart, fileName);
  if (written.error != BmsWriteError::None) {
    const std::string reason = BmsReason(written);
    std::fprintf(err, "morvelanii: could not write %s: %s\n", TerminalText(fileName).c_str(), reason.c_str());
    return false;
  }
  std::fprintf(err, "morvelanii: wrote %s%s\n", TerminalText(fileName).c_str(),
               chart.base62 ? " (#BASE 62: its WAV numbers pass ZZ)" : "");
  return true;
}

// The bmson of the whole sound, to `fileName` (empty: beside the sound).
// False when it was not written.
bool WriteBmson(const SliceEditor& editor, std::string fileName, std::FILE* err) {
  if (fileName.empty()) fileName = BmsonFileName(editor.sound->path);
  const BmsonWriteResult written = WriteBmsonChart(BmsonContentOf(editor, fileName), fileName);
  const std::string shown = TerminalText(fileName);
  switch (written.error) {
    case BmsonWriteError::None:
      std::fprintf(err, "morvelanii: wrote %s\n", shown.c_str());
      return true;
    case BmsonWriteError::NotUtf8:
      std::fprintf(err, "morvelanii: could not write %s: a name is not UTF-8 text\n", shown.c_str());
      return false;
    case BmsonWriteError::CannotWrite:
      std::fprintf(err, "morvelanii: could not write %s: %s\n", shown.c_str(), written.reason.c_str());
      return false;
  }
  return false;
}

void TellStaleFiles(const SliceEditor& editor, int sliceCount, std::FILE* err) {
  const std::vector<std::string> stale = StaleSliceFiles(editor.sound->path, sliceCount, editor.output.Extension());
  if (stale.empty()) return;
  std::fprintf(err, "morvelanii: %zu files of an earlier export remain (not deleted), the first %s\n",
               stale.size(), TerminalText(stale.front()).c_str());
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

std::string UnopenableSoundLine(const std::string& path) {
  const OpenedSound opened = OpenSound(path);
  return opened.file ? std::string() : CannotUseSoundLine(path, opened.refusal);
}

int RunExportCommand(const CommandLine& line, std::FILE* err, std::FILE* out, FolderLocks* locks) {
  // The sound is opened, then the save file read, and only then is the sound
  // decoded: a missing or short save file is refused at once. With markers
  // to place from the sound or a MIDI file the save file may be missing: the
  // layout then starts from the editor's defaults.
  OpenedSound sound = OpenSound(line.soundPath);
  if (!sound.file) return RefuseSound(line.soundPath, sound.refusal, err);
  const bool placesMarkers = line.onsetSensitivity >= 0 || !line.midiPath.empty();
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

  // A second export into the folder waits for the first, so that the files
  // are all of one run; the lock is held until the chart is written too.
  std::unique_ptr<FolderLocks::Held> lock;
  if (locks != nullptr) {
    const std::string folder = SoundFolder(line.soundPath);
    if (!(lock = locks->Lock(folder, false))) {
      std::fprintf(err, "morvelanii: waiting for another export writing into %s\n",
                   folder.empty() ? "." : TerminalText(folder).c_str());
      lock = locks->Lock(folder, true);
    }
  }
  TerminalProgress progress(err);
  const SliceExportResult result = ExportSlices(editor, progress);
  TellStaleFiles(editor, result.sliceTotal, err);
  const bool bmsWritten = !line.writeBms || WriteChart(editor, result.shares, err);
  const bool bmsonWritten = !line.writeBmson || WriteBmson(editor, line.bmsonPath, err);
  const bool chartWritten = bmsWritten && bmsonWritten;
  if (result.failedCount > 0) {
    std::fprintf(err, "morvelanii: %d of %d files could not be written, the first %s: %s\n", result.failedCount,
                 result.sliceTotal, TerminalText(result.firstFailed).c_str(), result.firstReason.c_str());
    return ExitSomeNotWritten;
  }
  if (line.shareDuplicates)
    std::fprintf(err, "morvelanii: %d slices, %d files written (%d share a file)\n", result.sliceTotal,
                 result.sliceTotal - result.sharedCount, result.sharedCount);
  else
    std::fprintf(err, "morvelanii: %d slices written\n", result.sliceTotal);
  return chartWritten ? ExitAllWritten : ExitSomeNotWritten;
}

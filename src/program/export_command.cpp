#include "program/export_command.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/format_text.h"
#include "base/sound_path.h"
#include "base/shift_jis.h"
#include "base/terminal_text.h"
#include "base/utf8_text.h"
#include "chart/chart_paths.h"
#include "chart/slice_sharing.h"
#include "chart/stems.h"
#include "editor/bms_export.h"
#include "editor/bmson_export.h"
#include "editor/save_file.h"
#include "editor/slice_export.h"
#include "editor/stale_slices.h"
#include "program/command_proposals.h"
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
    std::fprintf(err_, "morvelanii: %03d/%03d shares %s\n", done, total, TerminalText(sharedFile).c_str());
    return false;
  }

 private:
  std::FILE* err_;
};

std::string BmsReason(const BmsWriteResult& written) {
  switch (written.error) {
    case BmsWriteError::NumbersTooHigh: return EnglishText(Outcome::NumbersPastBase62, {});
    case BmsWriteError::NotShiftJis: return EnglishText(Outcome::NameWithoutShiftJisCode, {});
    case BmsWriteError::ControlCharacter:
    case BmsWriteError::NameNotKept: {
      const std::optional<OutcomeReport> refusal = BmsNameOutcome(written.names);
      if (refusal) return EnglishText(refusal->outcome, refusal->facts);
      break;
    }
    case BmsWriteError::CannotWrite: return written.reason;
    case BmsWriteError::None: break;
  }
  return "it cannot be written";
}

// The chart of every sound's slices, without questions: base 62 when the
// numbers need it, an existing chart replaced. False when it was not written.
bool WriteChart(const std::vector<SlicePlan>& plans, const std::string& fileName, std::FILE* err) {
  BmsChart chart = ChartOfPlans(plans, fileName);
  chart.base62 = NeedsBase62(chart);
  const BmsWriteResult written = WriteBmsChart(chart, fileName);
  if (written.error != BmsWriteError::None) {
    const std::string reason = BmsReason(written);
    std::fprintf(err, "morvelanii: could not write %s: %s\n", TerminalText(fileName).c_str(), reason.c_str());
    return false;
  }
  std::fprintf(err, "morvelanii: wrote %s%s\n", TerminalText(fileName).c_str(),
               chart.base62 ? (" (" + EnglishText(Outcome::NumbersPastZz, {}) + ")").c_str() : "");
  return true;
}

// The bmson of the whole sounds, one sound channel each. False when it was not written.
bool WriteBmson(const std::vector<SlicePlan>& plans, const std::string& fileName, std::FILE* err) {
  ChartContent chart;
  chart.bpm100 = plans.front().bpm100;
  chart.title = LastPathPart(SoundPathBase(plans.front().soundPath));
  for (const SlicePlan& plan : plans) {
    chart.lengthTicks = std::max(chart.lengthTicks, plan.lengthTicks);
    chart.stems.push_back(WholeSoundStemOf(plan, fileName));
  }
  const BmsonWriteResult written = WriteBmsonChart(chart, fileName);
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

void TellStaleFiles(const SlicePlan& plan, const SoundDocument& document, std::FILE* err) {
  const std::vector<std::string> stale =
      StaleSliceFiles(plan.soundPath, static_cast<int>(plan.slices.size()), document.output.Extension());
  if (stale.empty()) return;
  OutcomeFacts facts;
  facts.count = static_cast<std::int32_t>(stale.size());
  facts.name = TerminalText(stale.front());
  std::fprintf(err, "morvelanii: %s\n", EnglishText(Outcome::StaleSlicesRemain, facts).c_str());
}

// A chained file read only in part: the export still runs, on what was read.
std::string LinksLeftOutText(const LinksLeftOut& leftOut) {
  std::string text = FormatText("the Ogg Vorbis links from link %d on (%d Hz, %d channel%s", leftOut.firstLink,
                                leftOut.sampleRate, leftOut.channels, leftOut.channels == 1 ? "" : "s");
  if (leftOut.frames >= 0 && leftOut.sampleRate > 0)
    text += FormatText(", %.1f s", static_cast<double>(leftOut.frames) / leftOut.sampleRate);
  return text + ") differ in rate or channels from the first and were left out";
}

// A sound opened and its save file read, not yet decoded.
struct OpenedStem {
  std::string path;
  OpenedSound sound;
  std::optional<SliceLayout> layout;
};

// The folders written into, each locked once: a second export into one of
// them waits for the first, so that the files are all of one run; the locks
// are held until the charts are written too.
class FolderHold {
 public:
  explicit FolderHold(FolderLocks* locks, std::FILE* err) : locks_(locks), err_(err) {}
  void Take(const std::string& soundPath) {
    const std::string folder = SoundFolder(soundPath);
    if (locks_ == nullptr || std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) return;
    std::unique_ptr<FolderLocks::Held> lock = locks_->Lock(folder, false);
    if (!lock) {
      std::fprintf(err_, "morvelanii: waiting for another export writing into %s\n",
                   folder.empty() ? "." : TerminalText(folder).c_str());
      lock = locks_->Lock(folder, true);
    }
    folders_.push_back(folder);
    held_.push_back(std::move(lock));
  }

 private:
  FolderLocks* locks_;
  std::FILE* err_;
  std::vector<std::string> folders_;
  std::vector<std::unique_ptr<FolderLocks::Held>> held_;
};

struct ExportTotals {
  int slices = 0;
  int shared = 0;  // slices that play an earlier slice's file
  int failed = 0;
  std::string firstFailed;
  std::string firstReason;
};

}  // namespace

std::string UnopenableSoundLine(const std::string& path) {
  const OpenedSound opened = OpenSound(path);
  return opened.file ? std::string() : CannotUseSoundLine(path, opened.refusal);
}

int RunExportCommand(const CommandLine& line, std::FILE* err, std::FILE* out, FolderLocks* locks) {
  // Every sound is opened and its save file read before any is decoded: a
  // missing or short save file is refused at once. With markers to place
  // from the sound or a MIDI file the save file may be missing: the layout
  // then starts from the editor's defaults.
  const std::vector<std::string> paths = line.soundPaths.empty() ? std::vector<std::string>{line.soundPath} : line.soundPaths;
  const bool placesMarkers = line.onsetSensitivity >= 0 || !line.midiPath.empty();
  std::vector<OpenedStem> opened;
  for (const std::string& path : paths) {
    OpenedSound sound = OpenSound(path);
    if (!sound.file) return RefuseSound(path, sound.refusal, err);
    const std::string saveFile = SaveFileName(path);
    const SaveFileReadResult saved = ReadSaveFile(saveFile);
    const bool missing = saved.error != SaveFileError::TooShort && saved.file.error == std::errc::no_such_file_or_directory;
    if (!saved.layout && !(placesMarkers && missing)) {
      TellSaveFileRefusal(saveFile, saved, err);
      return ExitUnusableInput;
    }
    opened.push_back({path, std::move(sound), saved.layout});
  }

  // One sound at a time: decoded, settled as a frame settles the editor
  // (the BPM in its bounds, the length derived, marker 0 set), planned with
  // its numbers on from the sound before, written, and let go before the
  // next is decoded. The plans are all the charts need.
  std::vector<SlicePlan> plans;
  FolderHold folders(locks, err);
  ExportTotals totals;
  TerminalProgress progress(err);
  // One finder over every sound's slices: a slice may share a file of a sound before.
  SharingAcross sharing;
  std::vector<std::int32_t> shares;
  for (OpenedStem& stem : opened) {
    SoundLoadResult loaded = LoadSound(std::move(stem.sound));
    if (!loaded.clip) return RefuseSound(stem.path, loaded, err);
    if (loaded.leftOut.firstLink > 0) std::fprintf(err, "morvelanii: %s\n", LinksLeftOutText(loaded.leftOut).c_str());
    auto sound = std::make_shared<const SoundClip>(std::move(*loaded.clip));

    SoundDocument document;
    document.silenceDb = line.silenceDb;
    document.output = line.output;
    document.grid = line.grid;
    document.ffNumbering = line.ffNumbering;
    document.shareDuplicates = line.shareDuplicates;
    if (line.startNumber > 0) document.startNumber = line.startNumber;
    if (stem.layout) document.layout = *stem.layout;
    if (line.bpm100 > 0) {
      document.layout.bpmWhole = line.bpm100 / 100;
      document.layout.bpmHundredths = line.bpm100 % 100;
    }
    const std::int32_t lengthTicks = SettleDocument(document, *sound);
    if (placesMarkers && !PlaceCommandLineMarkers(document, *sound, lengthTicks, line, err)) return ExitUnusableInput;

    if (line.printMarkers) {
      for (std::int32_t tick = 0; tick <= MarkerEnd; ++tick)
        if (document.layout.MarkerAt(tick)) std::fprintf(out, "%d\n", tick);
      return ExitAllWritten;
    }

    SlicePlan plan = PlanSlices(document, *sound, lengthTicks, FirstNumberOf(document, plans.empty() ? nullptr : &plans.back()));
    folders.Take(stem.path);
    const SliceExportResult result = ExportSlices(plan, document, std::move(sound), progress, &sharing);
    // What the export found, so the charts need not find it again.
    if (document.shareDuplicates) shares.insert(shares.end(), result.shares.begin(), result.shares.end());
    TellStaleFiles(plan, document, err);
    totals.slices += result.sliceTotal;
    totals.shared += result.sharedCount;
    if (result.failedCount > 0 && totals.failed == 0) {
      totals.firstFailed = result.firstFailed;
      totals.firstReason = result.firstReason;
    }
    totals.failed += result.failedCount;
    plans.push_back(std::move(plan));
  }

  if (line.shareDuplicates) ShareAcrossStems(plans, shares);

  const std::string bmsFile = line.bmsPath.empty() ? BmsFileName(paths.front()) : line.bmsPath;
  const std::string bmsonFile = line.bmsonPath.empty() ? BmsonFileName(paths.front()) : line.bmsonPath;
  if (line.writeBms || line.writeBmson)
    if (const std::optional<OutcomeReport> bpms = StemBpmsDiffer(plans))
      std::fprintf(err, "morvelanii: %s\n", EnglishText(bpms->outcome, bpms->facts).c_str());
  const bool bmsWritten = !line.writeBms || WriteChart(plans, bmsFile, err);
  const bool bmsonWritten = !line.writeBmson || WriteBmson(plans, bmsonFile, err);
  const bool chartWritten = bmsWritten && bmsonWritten;
  if (totals.failed > 0) {
    std::fprintf(err, "morvelanii: %d of %d files could not be written, the first %s: %s\n", totals.failed,
                 totals.slices, TerminalText(totals.firstFailed).c_str(), totals.firstReason.c_str());
    return ExitSomeNotWritten;
  }
  if (line.shareDuplicates)
    std::fprintf(err, "morvelanii: %d slices, %d files written (%d share a file)\n", totals.slices,
                 totals.slices - totals.shared, totals.shared);
  else
    std::fprintf(err, "morvelanii: %d slices written\n", totals.slices);
  return chartWritten ? ExitAllWritten : ExitSomeNotWritten;
}

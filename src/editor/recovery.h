#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_file.h"
#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// The recovery copy: a layout that was neither saved nor loaded when the
// editor ended, kept per sound in a folder the shell names (the user's cache
// folder), so that opening the sound again can bring it back.
// Its bytes: the save file's 49,160, then the sound's key (to tell two keys
// of one file name apart), then a NUL and the session (SessionBytes).

// What names a sound's copy: its path made canonical, so that `./loop.wav`,
// `loop.wav` and a link to it are one sound; the path as given when it
// cannot be made so.
std::string RecoveryKey(const std::string& soundPath);

// The copy's file for a sound path: 16 hex digits of a hash of its key + ".mvl".
std::string RecoveryFileName(const std::string& folder, const std::string& soundPath);

// The session around the layout that a copy keeps too, so that an Esc by
// habit loses neither the settings nor the view: the start number, grid,
// silence cut, FF numbering, output format, waveform view, metronome and
// the proposals' sensitivity.
struct SessionSettings {
  std::int32_t startNumber = 1;
  std::int32_t grid = 16;
  std::int32_t silenceDb = -48;
  bool ffNumbering = false;
  bool columnWaveform = false;
  bool metronome = false;
  OutputFormat outputFormat = OutputFormat::Wav;
  std::int32_t sensitivity = Proposals::DefaultSensitivity;

  bool operator==(const SessionSettings&) const = default;
};
SessionSettings SessionOf(const SliceEditor& editor);
// The bytes a copy holds after its path (empty-path copies of older versions have none).
std::vector<std::uint8_t> SessionBytes(const SessionSettings& session);
// The session from those bytes; none when they are not one (a value out of
// its range included).
std::optional<SessionSettings> ParseSessionBytes(const std::vector<std::uint8_t>& bytes);

// What writing the copy came to.
struct RecoveryCopyWrite {
  bool needed = false;  // a sound is loaded and its layout differs from the one kept
  std::string file;     // the copy's file, when needed
  FileResult result;    // the write's, when needed
  bool Written() const { return needed && result.Ok(); }
};

// Writes the copy when a sound is loaded and its layout differs from the one
// last saved, loaded or opened with.
RecoveryCopyWrite WriteRecoveryCopy(const SliceEditor& editor, const std::string& folder);

// Writes the copy as WriteRecoveryCopy does (at the end, or before another
// sound is opened); one that could not be written is said on the terminal
// and, with `notice`, in a notice.
void KeepRecoveryCopy(const SliceEditor& editor, EditorServices& services, bool notice);

// At the start: a folder where no copy can be written is said in a notice
// and on the terminal. The result of the test write (fine without a folder).
FileResult CheckRecoveryFolder(EditorServices& services);

// A sound just opened: what it is opened with is what a copy compares with,
// and its copy is offered once its screen has been shown (OfferRecoveryCopy).
void PrepareRecoveryOffer(SliceEditor& editor);

// Once the opened sound's screen is shown: when a copy of its key exists,
// asks whether to restore it, naming the sound (yes puts it in the layout,
// its values brought into the ranges the keys keep, and its session in the
// settings; the end keeps the restored layout again until it is saved), and
// removes it either way; a file in its place that is no usable copy is
// removed and said on the terminal.
void OfferRecoveryCopy(SliceEditor& editor, EditorServices& services);

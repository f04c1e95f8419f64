#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "editor/edit_history.h"
#include "editor/proposals.h"
#include "editor/cursor_playback_state.h"
#include "chart/output_format.h"
#include "chart/slice_layout.h"
#include "editor/status_line_state.h"
#include "editor/sound_peaks.h"
#include "editor/stem_state.h"
#include "editor/value_entry.h"
#include "slicing/ticks.h"
#include "sound/sound_clip.h"

// What Z does while it is held.
enum class PaintArm : std::int32_t {
  Done = 0,        // written once; nothing more until Z is let go or the cursor moves
  Toggle = 1,      // the next press toggles the marker at the cursor
  CursorMoved = 2,  // Z still held: write the same value at the new position
  Blocked = 3       // pressed with Ctrl (an undo or redo): paints nothing until let go
};

// The whole editing state: the sound's layout, the settings of the session
// and where the user stands. A plain value: copying it shares the
// (immutable) loaded sound, so tests can compare an editor before and after
// a command.
struct SliceEditor {
  std::shared_ptr<const SoundClip> sound;  // the loaded sound, in value form; may be null
  std::shared_ptr<const SoundPeaks> peaks; // its peak summary, made in the background
  SliceLayout layout;                      // what the save file holds

  // Settings that the save file does not hold.
  std::int32_t startNumber = 1;     // WAV number of the first slice, 1..1295
  std::int32_t grid = 16;           // divisions per measure: 192 64 48 32 24 16 12 8
  std::int32_t silenceDb = -48;     // 0 = off, else -24 .. -72 in steps of 6
  bool ffNumbering = false;
  bool columnWaveform = false;      // key 9: the waveform inside the columns instead of across them
  bool metronome = false;           // key K: clicks on the beats of the playback from the cursor
  OutputSettings output;            // what the export writes (key O)
  bool shareDuplicates = false;     // key U: slices that sound the same share one WAV number and file

  // The session.
  bool playing = false;               // the preview is playing; polled every frame
  CursorPlayback cursorPlayback;      // Space: what plays from the cursor, and where it is heard
  StatusLine status;                  // the fading line of news
  bool savedDataExists = false;       // a save file exists for the loaded sound
  std::int32_t lengthTicks = 0;       // the sound's length at the current BPM
  std::int32_t cursor = 0;            // ticks; a multiple of 192 / grid after every frame
  std::int32_t startStepCount = 0;    // acceleration of the start-number keys
  std::array<std::uint8_t, TicksPerMeasure> measureBuffer{};  // Ctrl+X / Ctrl+C / Ctrl+V
  PaintArm paintArm = PaintArm::Toggle;
  std::int32_t paintValue = 1;  // the value Z writes while held
  EditHistory history;          // Ctrl+Z / Ctrl+Y
  Proposals proposals;          // D F G H N: markers the sound's onsets or a MIDI file suggest
  bool helpShown = false;                 // F1: the page of every key is over the editor
  std::optional<ValueEntry> entry;        // F2 / F3 / F4: a value being typed
  bool recoveryOfferDue = false;          // a sound just opened: ask about its copy once its screen is shown
  std::optional<SliceLayout> keptLayout;  // as last saved, loaded or opened with: the end keeps a copy when it differs
  Stems stems;                            // the other sounds of the chart (PageDown / PageUp), when several

  std::int32_t Bpm100() const { return layout.Bpm100(); }
  bool MarkerAt(std::int64_t tick) const { return layout.MarkerAt(tick); }
  // The tick-to-frame mapping of the loaded sound (rate 0 without one).
  TickGrid SoundTickGrid() const { return {Bpm100(), layout.shift, sound ? sound->sampleRate : 0}; }

  // Member by member (the sound and its summary by identity): the screen
  // draws the same picture of equal editors.
  bool operator==(const SliceEditor&) const = default;
};

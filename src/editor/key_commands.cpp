#include "editor/key_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "editor/cursor_playback.h"
#include "editor/bms_export.h"
#include "editor/bmson_export.h"
#include "editor/object_data.h"
#include "editor/overlay_keys.h"
#include "editor/preview.h"
#include "editor/proposal_keys.h"
#include "editor/save_file.h"
#include "editor/slice_export.h"
#include "editor/stems.h"
#include "editor/undo.h"
#include "editor/status_line.h"

namespace {

constexpr std::int32_t StartNumberMax = 1295;  // ZZ in two base-36 digits
constexpr std::int32_t ShiftLimit = 48;
constexpr std::int32_t TailMaxMs = 1000;
constexpr std::array<std::int32_t, 8> GridRing = {192, 64, 48, 32, 24, 16, 12, 8};

void PreviewKeys(SliceEditor& editor, EditorServices& services) {
  const KeyboardInput& keys = services.keyboard;
  if ((keys.FirstPress(key::P) || keys.FirstPress(key::Enter)) && editor.sound) PreviewSlice(editor, services);
  CursorPlaybackKey(editor, services);
  MetronomeKey(editor, services);
}

// Each firing in a row moves the number further: 1 for 30 firings, then 2,
// then 3... (`direction` -1 or +1), stopping at 1 and at StartNumberMax.
void StepStartNumber(SliceEditor& editor, int direction) {
  const std::int32_t count = editor.startStepCount;
  const std::int32_t limit = direction < 0 ? 1 : StartNumberMax;
  const auto beyond = [&](std::int32_t number) { return direction < 0 ? number < limit : number > limit; };
  if (beyond(editor.startNumber + direction * (count / 60 + 1))) {
    editor.startNumber = limit;
    editor.startStepCount = count + 1;
    return;
  }
  const std::int32_t next = editor.startNumber + direction * ((count + 1) / 60 + 1);
  editor.startNumber = beyond(next) ? limit : next;
  editor.startStepCount = count + 2;
}

void StartNumberKeys(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.Fires(key::A))
    StepStartNumber(editor, -1);
  else if (keys.Fires(key::S))
    StepStartNumber(editor, +1);
  else
    editor.startStepCount = 0;  // any frame without a firing starts the acceleration over
}

// A press toggles the marker at the cursor; while Z stays held, each cursor
// move writes the same value at the new position in the next frame.
// With Ctrl down Z is the undo key and paints nothing until it is let go.
void PaintKey(SliceEditor& editor, KeyboardInput& keys) {
  const bool held = keys.Held(key::Z);
  if (held && keys.CtrlHeld()) editor.paintArm = PaintArm::Blocked;
  if (held && editor.paintArm != PaintArm::Done && editor.paintArm != PaintArm::Blocked) {
    if (InMarkerRange(editor.cursor)) {
      std::uint8_t& marker = editor.layout.markers[editor.cursor];
      // Position 0 cannot be erased: a stroke from there sets.
      if (editor.paintArm == PaintArm::Toggle) editor.paintValue = marker == 0 || editor.cursor == 0 ? 1 : 0;
      marker = editor.paintValue != 0 ? 1 : 0;
    }
    editor.paintArm = PaintArm::Done;
  }
  if (!held) editor.paintArm = PaintArm::Toggle;
}

void BpmKeys(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.Fires(key::Digit1)) --editor.layout.bpmWhole;
  if (keys.Fires(key::Digit2)) ++editor.layout.bpmWhole;
  if (keys.Fires(key::Digit3)) --editor.layout.bpmHundredths;
  if (keys.Fires(key::Digit4)) ++editor.layout.bpmHundredths;
}

// The screen shows the shift negated, so 8 raises the number shown and 7 lowers it.
void ShiftKeys(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.Fires(key::Digit8) && editor.layout.shift > -ShiftLimit) --editor.layout.shift;
  if (keys.Fires(key::Digit7) && editor.layout.shift < ShiftLimit) ++editor.layout.shift;
}

// No bounds here: the frame clamps and snaps the cursor right after the commands.
void CursorKey(SliceEditor& editor, KeyboardInput& keys, int code, std::int32_t step) {
  if (!keys.Fires(code)) return;
  editor.cursor += step;
  if (editor.paintArm != PaintArm::Blocked) editor.paintArm = PaintArm::CursorMoved;
}

void CursorKeys(SliceEditor& editor, KeyboardInput& keys) {
  const bool ctrl = keys.CtrlHeld();
  const std::int32_t gridStep = TicksPerMeasure / editor.grid;
  CursorKey(editor, keys, key::Right, ctrl ? 768 : 384);
  CursorKey(editor, keys, key::Up, ctrl ? TicksPerMeasure : gridStep);
  CursorKey(editor, keys, key::Down, ctrl ? -TicksPerMeasure : -gridStep);
  CursorKey(editor, keys, key::Left, ctrl ? -768 : -384);
}

// off, -24, -30 ... -72, off going down; the reverse going up.
void SilenceKeys(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.Fires(key::E)) {
    editor.silenceDb = editor.silenceDb == 0 ? -24 : editor.silenceDb - 6;
    if (editor.silenceDb == -78) editor.silenceDb = 0;
  }
  if (keys.Fires(key::R)) {
    editor.silenceDb = editor.silenceDb == 0 ? -72 : editor.silenceDb + 6;
    if (editor.silenceDb == -18) editor.silenceDb = 0;
  }
}

void TailKeys(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.Fires(key::Digit5) && editor.layout.tailMs != 0) --editor.layout.tailMs;
  if (keys.Fires(key::Digit6) && editor.layout.tailMs < TailMaxMs) ++editor.layout.tailMs;
}

void NumberingKey(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.FirstPress(key::Digit0)) editor.ffNumbering = !editor.ffNumbering;
}

void WaveformViewKey(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.FirstPress(key::Digit9)) editor.columnWaveform = !editor.columnWaveform;
}

void OutputFormatKey(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.FirstPress(key::O)) editor.output.format = NextOutputFormat(editor.output.format);
}

void ShareKey(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.FirstPress(key::U)) editor.shareDuplicates = !editor.shareDuplicates;
}

// Q goes forward along the ring, W back; W wins when both are pressed together.
void GridKeys(SliceEditor& editor, KeyboardInput& keys) {
  const bool forward = keys.FirstPress(key::Q);
  const bool back = keys.FirstPress(key::W);
  if (!forward && !back) return;
  const auto at = std::find(GridRing.begin(), GridRing.end(), editor.grid);
  if (at == GridRing.end()) return;
  const std::size_t place = static_cast<std::size_t>(at - GridRing.begin());
  const std::size_t next = back ? (place + GridRing.size() - 1) % GridRing.size() : (place + 1) % GridRing.size();
  editor.grid = GridRing[next];
}

// The measure that holds the cursor. Only the part up to position 49152 exists;
// positions after it read as empty and are never written.
struct MeasureSpan {
  std::int32_t first;
  std::int32_t length;
};

MeasureSpan CursorMeasure(const SliceEditor& editor) {
  const std::int32_t first = editor.cursor / TicksPerMeasure * TicksPerMeasure;
  if (!InMarkerRange(first)) return {first, 0};
  return {first, std::min(TicksPerMeasure, MarkerEnd - first + 1)};
}

void CopyMeasure(SliceEditor& editor) {
  const MeasureSpan measure = CursorMeasure(editor);
  for (std::int32_t k = 0; k < TicksPerMeasure; ++k)
    editor.measureBuffer[k] = k < measure.length ? editor.layout.markers[measure.first + k] : 0;
}

void CutMeasure(SliceEditor& editor) {
  CopyMeasure(editor);
  const MeasureSpan measure = CursorMeasure(editor);
  for (std::int32_t k = 0; k < measure.length; ++k) editor.layout.markers[measure.first + k] = 0;
}

void PasteMeasure(SliceEditor& editor) {
  const MeasureSpan measure = CursorMeasure(editor);
  for (std::int32_t k = 0; k < measure.length; ++k) editor.layout.markers[measure.first + k] = editor.measureBuffer[k];
}

void MeasureCommands(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.FirstPress(key::X)) CutMeasure(editor);
  if (keys.FirstPress(key::C)) CopyMeasure(editor);
  if (keys.FirstPress(key::V)) PasteMeasure(editor);
}

// Ctrl+Z / Ctrl+Y, repeating while held; Z wins if both fire.
void UndoKeys(SliceEditor& editor, KeyboardInput& keys) {
  if (keys.Fires(key::Z))
    UndoEdit(editor);
  else if (keys.Fires(key::Y))
    RedoEdit(editor);
}

// True when the export stopped on the quit request.
bool ConfirmedCommands(SliceEditor& editor, EditorServices& services) {
  const KeyboardInput& keys = services.keyboard;
  bool exportSawQuit = false;
  if (keys.FirstPress(key::M) && editor.sound &&
      services.Ask(std::string("全データを") + editor.output.Extension() + "に出力しますか？"))
    exportSawQuit = ExportAllSlices(editor, services);
  if (keys.FirstPress(key::C) && services.Ask("クリアしますか？\n（切断位置データの内容は破棄されます）"))
    editor.layout.markers.fill(0);
  if (keys.FirstPress(key::V) &&
      services.Ask("切断位置データをクリップボードにコピーしますか？\n（クリップボードの内容は破棄されます）")) {
    NoteObjectsCopied(editor, services, WriteObjectData(editor, services));
  }
  if (keys.FirstPress(key::B) &&
      services.Ask("切断位置データにクリップボードの内容をコピーしますか？\n（切断位置データの内容は破棄されます）"))
    ReadObjectData(editor, services);
  if (keys.FirstPress(key::T) && SaveLayout(editor, services)) WriteProjectFile(editor, services);
  if (keys.FirstPress(key::Y)) LoadLayout(editor, services);
  if (keys.FirstPress(key::L)) WriteBmsFile(editor, services);
  if (keys.FirstPress(key::J)) WriteBmsonFile(editor, services);
  return exportSawQuit;
}

// PageDown / PageUp: the next / previous stem; what played was the other stem's.
void StemKeys(SliceEditor& editor, EditorServices& services) {
  KeyboardInput& keys = services.keyboard;
  const int direction = keys.FirstPress(key::PageDown) ? 1 : keys.FirstPress(key::PageUp) ? -1 : 0;
  if (direction != 0 && SwitchStem(editor, direction)) services.soundOutput.StopPreview();
}

}  // namespace

bool ApplyKeyCommands(SliceEditor& editor, EditorServices& services) {
  KeyboardInput& keys = services.keyboard;
  const bool overlayOpen = OverlayOpen(editor), escape = keys.FirstPress(key::Escape);
  if (OverlayKeys(editor, keys)) {
    // Closed with Esc: a second Esc by habit is part of it, as after a box.
    if (overlayOpen && escape && !OverlayOpen(editor)) services.NoteEscapeAnswered();
    return false;
  }
  PreviewKeys(editor, services);
  StartNumberKeys(editor, keys);
  PaintKey(editor, keys);
  BpmKeys(editor, keys);
  ShiftKeys(editor, keys);
  CursorKeys(editor, keys);
  SilenceKeys(editor, keys);
  NormaliseBpm(editor.layout);
  TailKeys(editor, keys);
  NumberingKey(editor, keys);
  WaveformViewKey(editor, keys);
  OutputFormatKey(editor, keys);
  ShareKey(editor, keys);
  GridKeys(editor, keys);
  StemKeys(editor, services);
  if (keys.CtrlHeld()) {
    MeasureCommands(editor, keys);
    UndoKeys(editor, keys);
    ProposalCtrlKeys(editor, services);
    return false;
  }
  ProposalKeys(editor, services);
  return ConfirmedCommands(editor, services);
}

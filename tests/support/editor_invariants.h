#pragma once
// What must hold for the editor record after every frame, whatever the keys,
// files and clipboard text were. Shared by the fuzz targets and the tests.
#include <algorithm>
#include <string>

#include "editor/slice_editor.h"

// Empty when every invariant holds, else the first one broken.
inline std::string BrokenEditorInvariant(const SliceEditor& editor) {
  if (editor.layout.bpmWhole < 30) return "bpmWhole below 30";
  if (editor.layout.bpmHundredths < 0 || editor.layout.bpmHundredths > 99) return "bpmHundredths outside 0..99";
  if (editor.layout.shift < -48 || editor.layout.shift > 48) return "shift outside -48..48";
  if (editor.layout.tailMs < 0 || editor.layout.tailMs > 1000) return "tailMs outside 0..1000";
  if (editor.startNumber < 1 || editor.startNumber > 1295) return "startNumber outside 1..1295";
  switch (editor.grid) {
    case 192: case 64: case 48: case 32: case 24: case 16: case 12: case 8: break;
    default: return "grid not one of 192 64 48 32 24 16 12 8";
  }
  if (editor.silenceDb != 0 && (editor.silenceDb > -24 || editor.silenceDb < -72 || editor.silenceDb % 6 != 0))
    return "silenceDb not 0 or -24..-72 in steps of 6";
  if (editor.lengthTicks < 0) return "lengthTicks negative";
  if (editor.cursor < 0 || editor.cursor > editor.lengthTicks) return "cursor outside 0..lengthTicks";
  if (editor.cursor % (TicksPerMeasure / editor.grid) != 0) return "cursor off the grid";
  if (editor.layout.markers[0] != 1) return "marker 0 not set";
  for (std::uint8_t marker : editor.layout.markers)
    if (marker > 1) return "a marker other than 0 or 1";
  for (std::size_t i = 0; i < editor.proposals.ticks.size(); ++i) {
    const std::int32_t tick = editor.proposals.ticks[i];
    if (tick <= 0 || tick > MarkerEnd || (i > 0 && tick <= editor.proposals.ticks[i - 1]))
      return "proposals not ascending inside 1..49152";
  }
  if (editor.proposals.sensitivity < 0 ||
      editor.proposals.sensitivity >= static_cast<std::int32_t>(Proposals::Sensitivities.size()))
    return "sensitivity outside its list";
  if (editor.history.undo.size() > EditHistory::Capacity || editor.history.redo.size() > EditHistory::Capacity)
    return "undo history past its capacity";
  for (std::uint8_t value : editor.measureBuffer)
    if (value > 1) return "a measure-buffer value other than 0 or 1";
  if (editor.sound) {
    const SoundClip& clip = *editor.sound;
    if (clip.entryCount < 0 || static_cast<std::size_t>(clip.entryCount) > clip.entries.size())
      return "sound entryCount outside its array";
    if (clip.bitsPerSample != 16) return "loaded sound not 16-bit";
    if (clip.channels <= 0 || clip.sampleRate <= 0) return "loaded sound without channels or rate";
  }
  return {};
}

// The same after a save file was loaded: its tail, shift and hundredths are
// taken as they stand (the keys bring them back into range), so only those
// may be out of range.
inline std::string BrokenInvariantAfterLayoutLoad(const SliceEditor& editor) {
  SliceEditor inRange = editor;
  inRange.layout.tailMs = std::clamp(inRange.layout.tailMs, 0, 1000);
  inRange.layout.shift = std::clamp(inRange.layout.shift, -48, 48);
  inRange.layout.bpmHundredths = std::clamp(inRange.layout.bpmHundredths, 0, 99);
  return BrokenEditorInvariant(inRange);
}

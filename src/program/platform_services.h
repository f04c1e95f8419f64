#pragma once
#include <string>

#include "editor/editor_services.h"
#include "ports/dropped_path_table.h"
#include "ports/platform_ports.h"
#include "program/frame_memo.h"
#include "screen/column_waveform.h"
#include "screen/screen_renderer.h"

// What the frame loop works with: the ports, the renderer over their glyphs,
// the editor's services over the rest, and the dropped-path table that the
// event pump fills.
struct PlatformServices {
  explicit PlatformServices(PlatformPorts p) : ports(p), renderer(p.glyphs), editorServices(p) {}
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  // True when the quit request arrived.
  bool PumpMessages() { return ports.events && ports.events->PumpMessages(droppedPaths); }

  PlatformPorts ports;
  ScreenRenderer renderer;
  EditorServices editorServices;
  DroppedPathTable droppedPaths;
  // The MIDI file of the command line, taken once the sound before it is.
  std::string startMidiPath;
  ColumnWaveCache columnWaveCache;  // the column waveform's bars of the page on screen
  FrameMemo frameMemo;              // the pictures of an editor at rest
};

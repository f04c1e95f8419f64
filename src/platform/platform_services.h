#pragma once
#include "platform/audio_voice.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/dropped_path_table.h"
#include "platform/event_pump.h"
#include "platform/key_source.h"
#include "platform/keyboard_input.h"
#include "platform/presenter.h"
#include "platform/sound_output.h"
#include "screen/glyph_source.h"
#include "screen/screen_renderer.h"

// The outside world as the core reaches it. Not owned; any may be null, which
// reads as its null twin (no keys, time 0, no sound, no clipboard, every
// question answered no, no window).
struct PlatformPorts {
  KeySource* keys = nullptr;
  Clock* clock = nullptr;
  AudioVoice* voice = nullptr;
  Clipboard* clipboard = nullptr;
  Dialogs* dialogs = nullptr;
  Presenter* presenter = nullptr;
  EventPump* events = nullptr;
  GlyphSource* glyphs = nullptr;
};

// The platform objects the editor works through, built over the ports.
struct PlatformServices {
  explicit PlatformServices(PlatformPorts p)
      : ports(p), renderer(p.presenter, p.glyphs, p.clock), soundOutput(p.voice), keyboard(p.keys, p.clock) {}

  PlatformPorts ports;
  ScreenRenderer renderer;
  SoundOutput soundOutput;
  KeyboardInput keyboard;
  DroppedPathTable droppedPaths;

  bool Ask(const std::string& text, const std::string& title) {
    return ports.dialogs && ports.dialogs->AskYesNo(text, title);
  }
  void Notify(const std::string& text, const std::string& title) {
    if (ports.dialogs) ports.dialogs->Notify(text, title);
  }
  // True when the quit request arrived.
  bool PumpMessages() { return ports.events && ports.events->PumpMessages(droppedPaths); }
};

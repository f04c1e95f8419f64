#pragma once
#include "ports/audio_voice.h"
#include "ports/clipboard.h"
#include "ports/clock.h"
#include "ports/dialogs.h"
#include "ports/event_pump.h"
#include "ports/glyph_source.h"
#include "ports/key_source.h"
#include "ports/presenter.h"

// The outside world as the core reaches it. Not owned; any may be null, which
// reads as its null twin (no keys, time 0, no sound, no clipboard, every
// question answered no, no window, no glyphs).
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

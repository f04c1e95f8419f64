#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sound/sound_clip.h"

struct PlatformServices;

// Musical positions are ticks: 1/192 of a 4/4 measure, 48 per beat.
inline constexpr int TicksPerMeasure = 192;
// The marker array covers 256 measures and the end position after them.
inline constexpr int MarkerEnd = 256 * TicksPerMeasure;  // 49152, the last index
inline constexpr int MarkerCount = MarkerEnd + 1;
// One page of the screen: 32 measures (6144 ticks).
inline constexpr int PageTicks = 32 * TicksPerMeasure;

// The whole editing state. A plain value: copying it shares the (immutable)
// loaded sound, so tests can compare an editor before and after a command.
struct SliceEditor {
  PlatformServices* platform = nullptr;       // not owned
  std::shared_ptr<const SoundClip> sound;     // the loaded sound, in value form; may be null
  bool playing = false;                       // the preview is playing; polled every frame
  bool savedDataExists = false;               // a save file exists for the loaded sound
  std::int32_t bpmWhole = 120;                // at least 30 after every frame
  std::int32_t bpmHundredths = 0;             // 0..99 after every frame
  std::int32_t cursor = 0;                    // ticks; a multiple of 192 / grid after every frame
  std::int32_t shift = -4;                    // quarter ticks added to every boundary, -48..48
  std::int32_t tailMs = 40;                   // 0..1000
  std::int32_t startNumber = 1;               // WAV number of the first slice, 1..1295
  std::int32_t grid = 16;                     // divisions per measure: 192 64 48 32 24 16 12 8
  std::int32_t startStepCount = 0;            // acceleration of the start-number keys
  std::int32_t silenceDb = -48;               // 0 = off, else -24 .. -72 in steps of 6
  std::int32_t lengthTicks = 0;               // the sound's length at the current BPM
  bool ffNumbering = false;
  std::array<std::uint8_t, MarkerCount> markers{};                // 1 = a slice starts here
  std::array<std::uint8_t, TicksPerMeasure> measureBuffer{};      // Ctrl+X / Ctrl+C / Ctrl+V
  std::int32_t paintArm = 1;    // Z: 1 armed to toggle, 0 done while held, 2 the cursor moved
  std::int32_t paintValue = 1;  // the value Z writes while held

  // BPM × 100 as one integer (12000 for 120.00).
  std::int32_t Bpm100() const { return bpmWhole * 100 + bpmHundredths; }
  // A tick that has a place in the marker array.
  static bool InMarkerRange(std::int64_t tick) { return tick >= 0 && tick <= MarkerEnd; }
  bool MarkerAt(std::int64_t tick) const { return InMarkerRange(tick) && markers[tick] != 0; }
};

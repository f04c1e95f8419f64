#pragma once
#include <cstdint>
#include <optional>

// The playback from the cursor (Space): the voice plays the sound from
// `startFrame` to its end, with the metronome's clicks when they were on.
struct CursorPlayback {
  bool active = false;
  std::int64_t startFrame = 0;
  // The sound frame heard now, polled every frame from the voice; empty
  // while the voice cannot tell (then no play-head is drawn).
  std::optional<std::int64_t> heardFrame;

  bool operator==(const CursorPlayback&) const = default;
};

#include "editor/frame_state.h"

#include <algorithm>
#include <limits>

std::int32_t LengthInTicks(const SoundClip& sound, std::int32_t bpm100) {
  // Both products pass 32 bits for long sounds; 125 ticks per second at BPM × 100 = 1.
  // Under 125 frames the first division would leave nothing (a sound at a
  // rate of a few Hz lasts many ticks): those divide once, at the end.
  const std::int64_t frames = sound.FrameCount();
  const std::int64_t ticks = frames < 125 ? frames * bpm100 / (std::int64_t{125} * sound.sampleRate)
                                          : frames / 125 * bpm100 / sound.sampleRate;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(ticks, 0, std::numeric_limits<std::int32_t>::max()));
}

void SettleFrameState(SliceEditor& editor) {
  const SoundClip* sound = editor.sound.get();
  if (sound && sound->sampleRate > 0 && sound->bitsPerSample > 0 && sound->channels > 0)
    editor.lengthTicks = LengthInTicks(*sound, editor.Bpm100());
  ClampAndSnapCursor(editor);
}

void ClampAndSnapCursor(SliceEditor& editor) {
  // The cursor stays where markers exist, also for sounds longer than 256 measures.
  std::int32_t c = std::min({editor.cursor, editor.lengthTicks, MarkerEnd});
  if (c < 0) c = 0;
  editor.layout.markers[0] = 1;
  editor.cursor = c - c % (TicksPerMeasure / editor.grid);
}

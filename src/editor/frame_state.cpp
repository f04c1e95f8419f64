#include "editor/frame_state.h"

#include <algorithm>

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

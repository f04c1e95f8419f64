#include "editor/run_editor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "editor/key_commands.h"
#include "editor/sound_replacement.h"
#include "screen/screen_layout.h"

namespace {

// Of several files dropped together only the first is loaded; the other
// slots are never looked at.
void TakeDroppedSound(SliceEditor& editor) {
  std::string& slot = editor.platform->droppedPaths.slots[0];
  if (slot.empty()) return;
  const std::string path = std::move(slot);
  slot.clear();
  ReplaceSound(editor, path);
}

}  // namespace

std::int32_t LengthInTicks(const SoundClip& sound, std::int32_t bpm100) {
  // Both products pass 32 bits for long sounds; 125 ticks per second at BPM × 100 = 1.
  const std::int64_t ticks = sound.FrameCount() / 125 * bpm100 / sound.sampleRate;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(ticks, 0, std::numeric_limits<std::int32_t>::max()));
}

void ClampAndSnapCursor(SliceEditor& editor) {
  // The cursor stays where markers exist, also for sounds longer than 256 measures.
  std::int32_t c = std::min({editor.cursor, editor.lengthTicks, MarkerEnd});
  if (c < 0) c = 0;
  editor.markers[0] = 1;
  editor.cursor = c - c % (TicksPerMeasure / editor.grid);
}

bool RunFrame(SliceEditor& editor) {
  PlatformServices& platform = *editor.platform;
  if (platform.keyboard.FirstPress(key::Escape)) return false;

  TakeDroppedSound(editor);
  editor.playing = platform.soundOutput.PollPlaying();
  const bool exportSawQuit = ApplyKeyCommands(editor);

  const SoundClip* sound = editor.sound.get();
  if (sound && sound->sampleRate > 0 && sound->bitsPerSample > 0 && sound->channels > 0)
    editor.lengthTicks = LengthInTicks(*sound, editor.Bpm100());
  ClampAndSnapCursor(editor);

  DrawScreen(editor);
  platform.renderer.PresentFrame();
  platform.keyboard.Update();
  const bool quit = platform.PumpMessages();
  return !(quit || exportSawQuit);
}

void FrameLoop(SliceEditor& editor) {
  while (RunFrame(editor)) {
  }
}

void RunEditor(PlatformServices& platform) {
  SliceEditor editor;
  editor.platform = &platform;
  FrameLoop(editor);
}

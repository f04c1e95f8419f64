/*
 * Plays the sound from the cursor to its end and follows the frame being heard. Space and K both
 * start through StartPlayback, which hands PlaybackPcm's bytes to the voice. PollCursorPlayback
 * then turns the voice's progress into a sound frame, and PlayheadTick turns that into a tick.
 * They share `editor.cursorPlayback`, which counts as playing only together with `editor.playing`,
 * so that flag must be up to date before the poll.
 */
#include "editor/cursor_playback.h"

#include <algorithm>
#include <utility>

#include "ports/key_codes.h"
#include "slicing/frame_to_tick.h"
#include "slicing/metronome_clicks.h"
#include "slicing/tick_mapping.h"
#include "sound/wav_writer.h"

namespace {

// The caller must have checked that a sound is loaded.
void StartPlayback(SliceEditor& editor, EditorServices& services, std::int64_t firstFrame) {
  const SoundClip& sound = *editor.sound;
  // A frame past the end becomes FrameCount, for which PlaybackPcm returns nothing.
  firstFrame = std::clamp<std::int64_t>(firstFrame, 0, sound.FrameCount());
  std::vector<std::uint8_t> pcm = PlaybackPcm(sound, firstFrame, editor.SoundTickGrid(), editor.metronome);
  services.soundOutput.StopPreview();
  editor.cursorPlayback = {};
  if (pcm.empty()) return;  // the cursor stands at the very end: nothing to hear
  services.soundOutput.PlayPcm(std::move(pcm), PcmFormat{sound.sampleRate, sound.channels, 16});
  editor.cursorPlayback.active = true;
  editor.cursorPlayback.startFrame = firstFrame;
  editor.playing = true;
}

// `active` outlives the voice until the next poll clears it, so it is not enough alone.
bool CursorPlaybackPlays(const SliceEditor& editor) { return editor.cursorPlayback.active && editor.playing; }

}  // namespace

std::vector<std::uint8_t> PlaybackPcm(const SoundClip& sound, std::int64_t firstFrame, const TickGrid& grid,
                                      bool clicks) {
  const std::int64_t frames = sound.FrameCount();
  if (sound.bitsPerSample != 16 || sound.channels <= 0 || firstFrame < 0 || firstFrame >= frames) return {};
  const std::int64_t first = sound.EntryIndex(firstFrame, 0);
  // The cap keeps the copy inside the entries when they end before the frame count says. One entry
  // gives one output byte, so this count sizes both sides.
  const std::int64_t count = std::min<std::int64_t>(sound.EntryIndex(frames, 0), sound.entryCount) - first;
  if (count <= 0) return {};
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(count));
  PutSixteenBitDataBytes(sound.entries.data() + first, pcm.size(), pcm.data());
  if (clicks)
    MixClicks(pcm, sound.channels, sound.sampleRate, firstFrame, BeatClicks(grid, firstFrame, frames));
  return pcm;
}

void CursorPlaybackKey(SliceEditor& editor, EditorServices& services) {
  if (!services.keyboard.FirstPress(key::Space) || !editor.sound) return;
  // Another preview does not count here: Space then replaces it with the playback from the cursor.
  if (CursorPlaybackPlays(editor)) {
    services.soundOutput.StopPreview();
    editor.cursorPlayback = {};
    editor.playing = false;
    return;
  }
  StartPlayback(editor, services, TickToSample(editor.SoundTickGrid(), editor.cursor));
}

void MetronomeKey(SliceEditor& editor, EditorServices& services) {
  if (!services.keyboard.FirstPress(key::K)) return;
  editor.metronome = !editor.metronome;
  if (!CursorPlaybackPlays(editor) || !editor.sound) return;
  const CursorPlayback& playback = editor.cursorPlayback;
  // The frame is passed by value, which matters because StartPlayback resets the state `playback`
  // refers to. With no heard frame, playback goes back to where it started.
  StartPlayback(editor, services, playback.heardFrame.value_or(playback.startFrame));
}

void PollCursorPlayback(SliceEditor& editor, EditorServices& services) {
  if (!editor.playing || !editor.cursorPlayback.active) {
    editor.cursorPlayback = {};
    return;
  }
  const std::optional<std::int64_t> played = services.soundOutput.PlayedFrames();
  // The voice counts from the start of the bytes it was given: started at 44100 with 1000 played,
  // the sound's frame is 45100.
  editor.cursorPlayback.heardFrame =
      played ? std::optional<std::int64_t>(editor.cursorPlayback.startFrame + *played) : std::nullopt;
}

std::optional<std::int64_t> PlayheadTick(const SliceEditor& editor) {
  if (!editor.cursorPlayback.active || !editor.cursorPlayback.heardFrame || !editor.sound) return std::nullopt;
  return SampleToTick(editor.SoundTickGrid(), *editor.cursorPlayback.heardFrame);
}

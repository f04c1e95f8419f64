#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// Space: plays the sound from the cursor's frame to its end, with the
// metronome's clicks when K has them on; a second Space stops it.
void CursorPlaybackKey(SliceEditor& editor, EditorServices& services);

// K: the metronome on or off. While the playback from the cursor plays, it
// goes on from the frame heard now, with or without the clicks.
void MetronomeKey(SliceEditor& editor, EditorServices& services);

// Each frame after the playing flag is polled: where the playback is heard,
// or nothing once it has ended.
void PollCursorPlayback(SliceEditor& editor, EditorServices& services);

// The 16-bit little-endian PCM of the sound from `firstFrame` to its end, with
// the beats' clicks of `grid` mixed in when `clicks` is set.
std::vector<std::uint8_t> PlaybackPcm(const SoundClip& sound, std::int64_t firstFrame, const TickGrid& grid,
                                      bool clicks);

// The tick being heard at the current BPM and shift, while the playback from
// the cursor plays and the voice can tell.
std::optional<std::int64_t> PlayheadTick(const SliceEditor& editor);

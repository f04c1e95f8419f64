#pragma once
#include "editor/slice_editor.h"
#include "screen/screen_renderer.h"

// Where to start, shown while no sound is loaded.
inline constexpr const char* EmptyEditorHint = "WAV / Ogg Vorbis / FLAC / AIFF / MP3 ファイルをここにドロップ";

// The empty editor's hint in the sound's path line.
void DrawEmptyEditorHint(ScreenRenderer& renderer);

// The status line right of the save-data line, at its strength: the text is
// dimmed with black over it as it fades.
void DrawStatusLine(ScreenRenderer& renderer, const SliceEditor& editor);

#pragma once
#include "editor/slice_editor.h"
#include "screen/screen_renderer.h"

// Where to start, shown while no sound is loaded.
inline constexpr const char* EmptyEditorHint = "WAV / Ogg Vorbis / FLAC / AIFF / MP3 ファイルをここにドロップ";

// The empty editor's hint in the sound's path line.
void DrawEmptyEditorHint(ScreenRenderer& renderer);

// The row right of the save-data line holds, left to right, the status line
// (x 120), the proposals line (x 200) and, during an export, its progress
// (x 320). The proposals line keeps its place; the progress follows it when
// it runs that far; the status line, which fades anyway, is cut short before
// the next text on the row. So none draws over another.
struct StatusRow {
  int statusX = 120;
  int statusRoom = 0;  // pixels the status line may take
  int proposalsX = 200;
  int progressX = 320;
};
StatusRow LayOutStatusRow(ScreenRenderer& renderer, const SliceEditor& editor);

// The status line right of the save-data line, at its strength, cut to the
// room the row leaves it: the text is dimmed with black over it as it fades.
void DrawStatusLine(ScreenRenderer& renderer, const SliceEditor& editor);

// "処理中：001/064" at the progress's place on the row, over whatever of the
// status line reached there.
void DrawExportProgress(ScreenRenderer& renderer, const SliceEditor& editor, int done, int total);

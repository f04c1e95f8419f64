#pragma once
#include <cstdint>
#include <string>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// Shows `text` on the status line from now on, replacing what was there.
void ShowStatus(SliceEditor& editor, EditorServices& services, std::string text);

// Each frame: the line's strength at `nowMs`, and the line gone once faded.
void AgeStatusLine(SliceEditor& editor, std::uint32_t nowMs);

// The texts.
// "12 個のオブジェクトをクリップボードに書き出しました"
std::string CopiedObjectsText(int objects);
// "保存しました：/path/name.mvl"
std::string SavedLayoutText(const std::string& saveFileName);
// When a sound with a save file of its own opens over the layout on screen:
// "このサウンドの保存データがあります（Yで読み込み）"
std::string OwnSaveFileText();
// "64 個のファイル：/path/name_000〜063.wav" (or .ogg); empty for no file.
std::string ExportedFilesText(const std::string& soundPath, int files, const char* extension = "wav");

// After V: how many objects the clipboard now holds, as V counted the lines it wrote.
void NoteObjectsCopied(SliceEditor& editor, EditorServices& services, int objects);

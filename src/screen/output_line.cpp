/*
 * Formats two of the editor's output settings as screen text, each with its fixed position.
 */
#include "screen/output_line.h"

ScreenText OutputFormatLine(const SliceEditor& editor) {
  return {324, "[O] 出力：" + OutputFormatLabel(editor.output)};
}

ScreenText ShareDuplicatesLine(const SliceEditor& editor) {
  return {72, std::string("[U] 重複共有：") + (editor.shareDuplicates ? "ON" : "OFF")};
}

/*
 * Joins a fixed key prefix to the format's label, at row 324, 18 pixels below the last key line.
 */
#include "screen/output_line.h"

ScreenText OutputFormatLine(const SliceEditor& editor) {
  return {324, "[O] 出力：" + OutputFormatLabel(editor.output)};
}

#include "editor/editor_plan.h"

SoundDocument DocumentOf(const SliceEditor& editor) {
  return {editor.layout, editor.startNumber, editor.grid, editor.silenceDb, editor.ffNumbering, editor.output};
}

SlicePlan PlanOf(const SliceEditor& editor) {
  const SoundDocument document = DocumentOf(editor);
  if (!editor.sound) {
    SlicePlan plan;
    plan.numbering = {document.startNumber, document.ffNumbering};
    plan.firstNumber = plan.numbering.First();
    return plan;
  }
  return PlanSlices(document, *editor.sound, editor.lengthTicks, FirstNumberOf(document, nullptr));
}

#include "editor/editor_plan.h"

#include <utility>
#include <vector>

#include "editor/stems.h"

SoundDocument DocumentOf(const SliceEditor& editor) {
  return {editor.layout, editor.startNumber, editor.grid, editor.silenceDb, editor.ffNumbering, editor.output};
}

SlicePlan PlanOf(const SliceEditor& editor) {
  if (editor.stems.Open() && editor.sound) {
    std::vector<SlicePlan> plans = StemPlans(editor);
    if (!plans.empty()) return std::move(plans[static_cast<std::size_t>(editor.stems.current)]);
  }
  const SoundDocument document = DocumentOf(editor);
  if (!editor.sound) {
    SlicePlan plan;
    plan.numbering = {document.startNumber, document.ffNumbering};
    plan.firstNumber = plan.numbering.First();
    return plan;
  }
  return PlanSlices(document, *editor.sound, editor.lengthTicks, FirstNumberOf(document, nullptr));
}

/*
 * Turns the editor's settings into one document and plans the slices from it. With stems open, the
 * plan is picked from those made for all stems; otherwise one is made for the single sound and
 * then passed through duplicate sharing.
 */
#include "editor/editor_plan.h"

#include <utility>
#include <vector>

#include "chart/slice_sharing.h"
#include "editor/stems.h"

SoundDocument DocumentOf(const SliceEditor& editor) {
  // Filled by position, so this order must follow the members of SoundDocument.
  return {editor.layout,      editor.startNumber, editor.grid,           editor.silenceDb,
          editor.ffNumbering, editor.output,      editor.shareDuplicates};
}

void ShareDuplicates(SlicePlan& plan, const SoundDocument& document, const std::shared_ptr<const SoundClip>& sound) {
  if (!document.shareDuplicates || !sound) return;
  std::vector<SliceFrames> frames;
  frames.reserve(plan.slices.size());
  for (const PlannedSlice& slice : plan.slices) frames.push_back(slice.frames);
  ShareSlices(plan, SharedSlicesOf(sound, std::move(frames), document.layout.tailMs, document.silenceDb));
}

SlicePlan PlanOf(const SliceEditor& editor) {
  if (editor.stems.Open() && editor.sound) {
    // All stems are planned to get one, since a stem's numbers go on after those before it. An
    // empty result falls through to the single-sound plan.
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
  SlicePlan plan = PlanSlices(document, *editor.sound, editor.lengthTicks, FirstNumberOf(document, nullptr));
  ShareDuplicates(plan, document, editor.sound);
  return plan;
}

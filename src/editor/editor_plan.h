#pragma once
#include "chart/slice_plan.h"
#include "chart/sound_document.h"
#include "editor/slice_editor.h"

// The editor's document: its layout and the settings that shape the output.
SoundDocument DocumentOf(const SliceEditor& editor);

// With the document's sharing on (key U), each slice of `plan` takes the
// number and file of the first equal slice before it.
void ShareDuplicates(SlicePlan& plan, const SoundDocument& document, const std::shared_ptr<const SoundClip>& sound);

// The slices of the editor's sound as M writes them, numbered as V and L
// give them (with stems, on after the stems before it); without a sound,
// none (the numbering still set).
SlicePlan PlanOf(const SliceEditor& editor);

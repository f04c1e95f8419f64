#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_content.h"
#include "chart/outcomes.h"
#include "chart/slice_plan.h"

// One sound of a chart made of several (the stems of a song) as far as its
// slices go: its document settled over the sound.
struct StemSource {
  const SoundDocument* document = nullptr;
  const SoundClip* sound = nullptr;
  std::int32_t lengthTicks = 0;
};

// The plans of the stems in order, numbered across: the first from its own
// start number, each later one from the number after the last of the one
// before (its own FF rule applied there too), so no two slices of the chart
// share a number unless they share a file.
std::vector<SlicePlan> PlanStems(const std::vector<StemSource>& stems);

// Sharing found by one duplicate finder over the slices of every plan in
// order (the first stem's, then the next's): for each, the place among them
// all of the slice whose number and file it takes (its own when none; a
// place not before it counts as its own). So a slice may play a slice of a
// stem before its own.
void ShareAcrossStems(std::vector<SlicePlan>& plans, const std::vector<std::int32_t>& shares);

// The first stem whose BPM is not the first stem's (the chart's), as an
// outcome naming its sound's file; nothing when all agree.
std::optional<OutcomeReport> StemBpmsDiffer(const std::vector<SlicePlan>& plans);

// A plan's whole sound as a bmson sound channel of a chart at `chartPath`:
// the sound cut at tick 0 and at every marker.
ChartStem WholeSoundStemOf(const SlicePlan& plan, const std::string& chartPath);

#include "chart/stems.h"

#include "chart/chart_paths.h"

std::vector<SlicePlan> PlanStems(const std::vector<StemSource>& stems) {
  std::vector<SlicePlan> plans;
  plans.reserve(stems.size());
  for (const StemSource& stem : stems) {
    const std::int32_t first = FirstNumberOf(*stem.document, plans.empty() ? nullptr : &plans.back());
    plans.push_back(PlanSlices(*stem.document, *stem.sound, stem.lengthTicks, first));
  }
  return plans;
}

ChartStem WholeSoundStemOf(const SlicePlan& plan, const std::string& chartPath) {
  ChartStem stem{NameFromChart(plan.soundPath, chartPath), -plan.shift, {}};
  for (const PlannedSlice& slice : plan.slices) stem.markerTicks.push_back(slice.tick);
  return stem;
}

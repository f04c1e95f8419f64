/*
 * Plans several sounds as one chart. PlanStems hands each finished plan to the next so that the
 * numbers run on, and ShareAcrossStems then rewrites the number and file of slices that repeat an
 * earlier one, in their own stem or another. The remaining functions only read finished plans, to
 * compare their BPMs or to list the ticks where a whole sound is cut.
 */
#include "chart/stems.h"

#include <utility>

#include "base/terminal_text.h"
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

void ShareAcrossStems(std::vector<SlicePlan>& plans, const std::vector<std::int32_t>& shares) {
  // Each place's stem and slice, counted over all the plans.
  std::vector<std::pair<std::size_t, std::size_t>> places;
  // Plans of 3 and 2 slices give places 0 to 4, and place 3 is the first slice of the second plan.
  for (std::size_t k = 0; k < plans.size(); ++k)
    for (std::size_t j = 0; j < plans[k].slices.size(); ++j) places.emplace_back(k, j);
  for (std::size_t place = 0; place < places.size() && place < shares.size(); ++place) {
    if (shares[place] < 0 || static_cast<std::size_t>(shares[place]) >= place) continue;
    const auto [stem, slice] = places[place];
    const auto [sharedStem, sharedSlice] = places[static_cast<std::size_t>(shares[place])];
    const PlannedSlice& played = plans[sharedStem].slices[sharedSlice];
    PlannedSlice& playing = plans[stem].slices[slice];
    // This index counts within the source's own plan, not over all the places.
    playing.sharedSlice = static_cast<std::int32_t>(sharedSlice);
    playing.sharedNumber = played.wavNumber;
    playing.sharedFile = played.fileName;
  }
}

std::optional<OutcomeReport> StemBpmsDiffer(const std::vector<SlicePlan>& plans) {
  for (const SlicePlan& plan : plans) {
    if (plan.bpm100 == plans.front().bpm100) continue;
    OutcomeReport report;
    report.outcome = Outcome::StemBpmsDiffer;
    report.facts.name = TerminalText(LastPathPart(plan.soundPath));
    report.facts.value = plan.bpm100 / 100.0;
    // The first stem's BPM goes in still times 100, unlike the differing one above: 12000 beside
    // 130.5.
    report.facts.number = plans.front().bpm100;
    return report;
  }
  return std::nullopt;
}

ChartStem WholeSoundStemOf(const SlicePlan& plan, const std::string& chartPath) {
  ChartStem stem{NameFromChart(plan.soundPath, chartPath), -plan.shift, {}};
  for (const PlannedSlice& slice : plan.slices) stem.markerTicks.push_back(slice.tick);
  return stem;
}

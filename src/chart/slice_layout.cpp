/*
 * Settles the BPM after a one-step change: carries the hundredths, then lifts the whole part to
 * its minimum.
 */
#include "chart/slice_layout.h"

void NormaliseBpm(SliceLayout& layout) {
  if (layout.bpmHundredths == -1) {
    --layout.bpmWhole;
    layout.bpmHundredths = 99;
  }
  if (layout.bpmHundredths == 100) {
    ++layout.bpmWhole;
    layout.bpmHundredths = 0;
  }
  if (layout.bpmWhole < BpmWholeMin) layout.bpmWhole = BpmWholeMin;
}

#include "platform/common/frame_pacer.h"

FramePacer::FramePacer(int refreshHz) : periodUs_(1000000 / (refreshHz > 0 ? refreshHz : 60)) {}

std::int64_t FramePacer::AfterPresent(std::int64_t nowUs) {
  if (!started_) {
    started_ = true;
    lastPresentUs_ = nowUs;
    deadlineUs_ = nowUs + periodUs_;
    return 0;
  }
  if (!pacing_) {
    // Presents closer than half a period: the display is not pacing us. A few
    // in a row (not one hiccup) switch our own pacing on for good.
    const bool fast = nowUs - lastPresentUs_ < periodUs_ / 2;
    fastFrames_ = fast ? fastFrames_ + 1 : 0;
    lastPresentUs_ = nowUs;
    if (fastFrames_ < FastFramesToPace) return 0;
    pacing_ = true;
    deadlineUs_ = nowUs;
  }
  // Deadlines a whole period apart keep the average rate exact; after a stall
  // (more than a period late) start afresh instead of racing to catch up.
  deadlineUs_ += periodUs_;
  if (deadlineUs_ < nowUs) deadlineUs_ = nowUs + periodUs_;
  if (deadlineUs_ - nowUs > periodUs_) deadlineUs_ = nowUs + periodUs_;
  return deadlineUs_ - nowUs;
}

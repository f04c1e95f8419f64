/*
 * Runs the flux computation on its own thread, which reports progress and completion through
 * atomics while the owner polls.
 */
#include "editor/onset_analysis.h"

#include <algorithm>
#include <new>
#include <utility>

OnsetAnalysis::OnsetAnalysis(std::shared_ptr<const SoundClip> sound)
    : sound_(std::move(sound)), hopTotal_(FluxHopCount(sound_ ? sound_->FrameCount() : 0)) {
  thread_ = std::thread([this] {
    // A thread has nowhere to throw to: without the memory the curve stays empty (no proposals).
    try {
      if (sound_) curve_ = ComputeSpectralFlux(*sound_, &hopsDone_, &stop_);
    } catch (const std::bad_alloc&) {
      curve_ = {};
    }
    // Pairs with the acquire in Done(): whoever sees true also sees the finished curve_.
    done_.store(true, std::memory_order_release);
  });
}

OnsetAnalysis::~OnsetAnalysis() {
  // Set before the join, so that the computation can end early instead of being waited out.
  stop_.store(true, std::memory_order_relaxed);
  thread_.join();
}

std::int32_t OnsetAnalysis::PercentDone() const {
  // With no hops there is nothing to divide by.
  if (hopTotal_ <= 0) return Done() ? 100 : 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(100, hopsDone_.load(std::memory_order_relaxed) * 100 / hopTotal_));
}

#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "onsets/spectral_flux.h"
#include "sound/sound_clip.h"

// The flux curve of one sound, computed on a thread of its own so that the
// frames keep running. Made once per loaded sound; dropping it stops the work.
class OnsetAnalysis {
 public:
  explicit OnsetAnalysis(std::shared_ptr<const SoundClip> sound);
  ~OnsetAnalysis();
  OnsetAnalysis(const OnsetAnalysis&) = delete;
  OnsetAnalysis& operator=(const OnsetAnalysis&) = delete;

  const SoundClip* Sound() const { return sound_.get(); }
  bool Done() const { return done_.load(std::memory_order_acquire); }
  std::int32_t PercentDone() const;
  // Only once Done().
  const FluxCurve& Curve() const { return curve_; }

 private:
  std::shared_ptr<const SoundClip> sound_;
  std::int64_t hopTotal_;
  std::atomic<std::int64_t> hopsDone_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  FluxCurve curve_;
  std::thread thread_;  // last: started once everything it reads exists
};

#pragma once
#include <atomic>
#include <future>
#include <memory>
#include <optional>

#include "sound/peak_summary.h"
#include "sound/sound_clip.h"

// The peak summary of one loaded sound, made on a thread of its own so that a
// long sound opens at once; the column waveform appears when it is ready.
// Letting go of it before then stops the work and waits for the thread.
class SoundPeaks {
 public:
  explicit SoundPeaks(std::shared_ptr<const SoundClip> sound);
  ~SoundPeaks();
  SoundPeaks(const SoundPeaks&) = delete;
  SoundPeaks& operator=(const SoundPeaks&) = delete;

  const SoundClip* Sound() const { return sound_.get(); }
  // The summary once made, else null; never blocks.
  const PeakSummary* Ready() const;
  // Blocks until the summary is made (for tests and benchmarks).
  const PeakSummary* Wait() const;

 private:
  std::shared_ptr<const SoundClip> sound_;
  std::atomic<bool> cancel_{false};
  std::shared_future<std::optional<PeakSummary>> summary_;
};

// The editor's summary for its current sound: kept while the sound stays,
// started anew for another sound, dropped without one.
void KeepPeaksForSound(std::shared_ptr<const SoundPeaks>& peaks, const std::shared_ptr<const SoundClip>& sound);

/*
 * Computes a sound's peak summary on a second thread and hands it out through a shared future,
 * which the frame can poll without waiting. Destruction raises the cancel flag, then waits,
 * because the thread still reads this object's members.
 */
#include "editor/sound_peaks.h"

#include <chrono>
#include <system_error>
#include <utility>

SoundPeaks::SoundPeaks(std::shared_ptr<const SoundClip> sound) : sound_(std::move(sound)) {
  const SoundClip* clip = sound_.get();
  try {
    // The thread holds bare pointers: sound_ keeps the clip alive, and cancel_ is declared before
    // summary_, so it exists before the thread starts. The clip must not be null.
    summary_ = std::async(std::launch::async, [clip, this] { return PeakSummary::Of(*clip, &cancel_); }).share();
  } catch (const std::system_error&) {
    // No thread to be had: made here instead, the frame waits once.
    std::promise<std::optional<PeakSummary>> made;
    made.set_value(PeakSummary::Of(*clip));
    summary_ = made.get_future().share();
  }
}

SoundPeaks::~SoundPeaks() {
  cancel_.store(true, std::memory_order_relaxed);
  if (summary_.valid()) summary_.wait();
}

const PeakSummary* SoundPeaks::Ready() const {
  if (summary_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
  const std::optional<PeakSummary>& summary = summary_.get();
  // An empty result also reads as null.
  return summary ? &*summary : nullptr;
}

const PeakSummary* SoundPeaks::Wait() const {
  summary_.wait();
  return Ready();
}

void KeepPeaksForSound(std::shared_ptr<const SoundPeaks>& peaks, const std::shared_ptr<const SoundClip>& sound) {
  if (!sound) {
    peaks.reset();
    return;
  }
  if (peaks && peaks->Sound() == sound.get()) return;
  peaks.reset();  // the old summary's thread ends before the new one starts
  peaks = std::make_shared<const SoundPeaks>(sound);
}

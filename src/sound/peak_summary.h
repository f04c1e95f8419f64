#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "sound/sound_clip.h"

// The loudest sample of every block of FineFrames frames of a value-form
// sound, over all its channels, and of every block of CoarseFrames: made once
// per sound, so that the peak of any span of frames reads a few coarse
// blocks, fewer than 64 fine ones and at most 14 frames at its two ends.
class PeakSummary {
 public:
  static constexpr std::int64_t FineFrames = 8;
  static constexpr std::int64_t CoarseFrames = 256;

  // The summary of `sound`; empty (nullopt) when `cancel` was seen set.
  static std::optional<PeakSummary> Of(const SoundClip& sound, const std::atomic<bool>* cancel = nullptr);

  // The largest magnitude (0..32768) of any channel over frames [first, end)
  // of the sound this summary was made of; frames outside the sound count as silence.
  int PeakOf(const SoundClip& sound, std::int64_t first, std::int64_t end) const;

  // The peaks of the consecutive spans [bounds[i], bounds[i + 1]) for i < count
  // into out[i]; as PeakOf for each, with the sound's memory fetched ahead
  // (the spans' ends lie far apart in a long sound, each a wait on memory).
  void PeaksOfSpans(const SoundClip& sound, const std::int64_t* bounds, int count, int* out) const;

  // Fine blocks, the last one possibly partial.
  std::int64_t BlockCount() const { return static_cast<std::int64_t>(fine_.size()); }

 private:
  std::int64_t frames_ = 0;  // the sound's whole frames
  std::vector<std::uint16_t> fine_;
  std::vector<std::uint16_t> coarse_;
};

// The largest magnitude (0..32768) over frames [first, end) read sample by
// sample; the reference the summary answers like.
int PeakOfFrames(const SoundClip& sound, std::int64_t first, std::int64_t end);

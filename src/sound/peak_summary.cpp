#include "sound/peak_summary.h"

#include <algorithm>

namespace {

constexpr int MaxMagnitude = 32768;

int Magnitude(std::int32_t value) { return std::min(value < 0 ? -value : value, MaxMagnitude); }

// Frames with every channel's entry inside the record.
std::int64_t WholeFrames(const SoundClip& sound) {
  if (sound.channels <= 0 || sound.bitsPerSample <= 0) return 0;
  const std::int64_t available = std::min<std::int64_t>(sound.entryCount, static_cast<std::int64_t>(sound.entries.size()));
  return std::min(sound.FrameCount(), available * 8 / sound.bitsPerSample / sound.channels);
}

}  // namespace

namespace {

// Frames [first, end), both inside the sound's whole frames. Value form: the
// channels' samples of consecutive frames lie one step apart (2 for 16-bit).
int PeakOfWholeFrames(const SoundClip& sound, std::int64_t first, std::int64_t end) {
  const std::int64_t step = sound.bitsPerSample / 8;
  const std::int32_t* entry = sound.entries.data() + sound.EntryIndex(first, 0);
  const std::int64_t samples = (end - first) * sound.channels;
  int peak = 0;
  if (step == 2) {
    for (std::int64_t k = 0; k < samples; ++k) peak = std::max(peak, Magnitude(entry[2 * k]));
  } else {
    for (std::int64_t k = 0; k < samples; ++k) peak = std::max(peak, Magnitude(entry[k * step]));
  }
  return peak;
}

}  // namespace

int PeakOfFrames(const SoundClip& sound, std::int64_t first, std::int64_t end) {
  first = std::max<std::int64_t>(first, 0);
  end = std::min(end, WholeFrames(sound));
  return first < end ? PeakOfWholeFrames(sound, first, end) : 0;
}

std::optional<PeakSummary> PeakSummary::Of(const SoundClip& sound, const std::atomic<bool>* cancel) {
  constexpr std::int64_t FinePerCoarse = CoarseFrames / FineFrames;
  PeakSummary summary;
  const std::int64_t frames = WholeFrames(sound);
  summary.frames_ = frames;
  const std::int64_t count = (frames + FineFrames - 1) / FineFrames;
  summary.fine_.resize(static_cast<std::size_t>(count));
  summary.coarse_.resize(static_cast<std::size_t>((count + FinePerCoarse - 1) / FinePerCoarse));
  for (std::int64_t b = 0; b < count; ++b) {
    // A look at the flag every 64 Ki frames keeps a cancelled summary short.
    if (cancel && b % 8192 == 0 && cancel->load(std::memory_order_relaxed)) return std::nullopt;
    const std::int64_t first = b * FineFrames;
    const auto peak = static_cast<std::uint16_t>(PeakOfWholeFrames(sound, first, std::min(first + FineFrames, frames)));
    summary.fine_[static_cast<std::size_t>(b)] = peak;
    std::uint16_t& coarse = summary.coarse_[static_cast<std::size_t>(b / FinePerCoarse)];
    coarse = std::max(coarse, peak);
  }
  return summary;
}

namespace {

// The largest of blocks [first, end) of `blocks`, each `size` frames.
int PeakOfBlocks(const std::vector<std::uint16_t>& blocks, std::int64_t first, std::int64_t end) {
  int peak = 0;
  for (std::int64_t b = first; b < end; ++b) peak = std::max<int>(peak, blocks[static_cast<std::size_t>(b)]);
  return peak;
}

std::int64_t RoundUp(std::int64_t value, std::int64_t step) { return (value + step - 1) / step * step; }
std::int64_t RoundDown(std::int64_t value, std::int64_t step) { return value / step * step; }

}  // namespace

int PeakSummary::PeakOf(const SoundClip& sound, std::int64_t first, std::int64_t end) const {
  first = std::max<std::int64_t>(first, 0);
  end = std::min(end, frames_);
  if (first >= end) return 0;
  // Frames up to the first fine boundary, fine blocks up to the first coarse
  // one, coarse blocks, then the same steps down at the end.
  const std::int64_t fineFirst = RoundUp(first, FineFrames);
  const std::int64_t fineEnd = RoundDown(end, FineFrames);
  if (fineFirst >= fineEnd) return PeakOfWholeFrames(sound, first, end);
  int peak = std::max(PeakOfWholeFrames(sound, first, fineFirst), PeakOfWholeFrames(sound, fineEnd, end));
  const std::int64_t coarseFirst = RoundUp(fineFirst, CoarseFrames);
  const std::int64_t coarseEnd = RoundDown(fineEnd, CoarseFrames);
  if (coarseFirst >= coarseEnd) return std::max(peak, PeakOfBlocks(fine_, fineFirst / FineFrames, fineEnd / FineFrames));
  peak = std::max(peak, PeakOfBlocks(fine_, fineFirst / FineFrames, coarseFirst / FineFrames));
  peak = std::max(peak, PeakOfBlocks(coarse_, coarseFirst / CoarseFrames, coarseEnd / CoarseFrames));
  return std::max(peak, PeakOfBlocks(fine_, coarseEnd / FineFrames, fineEnd / FineFrames));
}

void PeakSummary::PeaksOfSpans(const SoundClip& sound, const std::int64_t* bounds, int count, int* out) const {
  constexpr int Ahead = 16;  // spans between a fetch and its use
  const auto fetch = [&](std::int64_t frame) {
    if (frame < 0 || frame >= frames_) return;
    __builtin_prefetch(sound.entries.data() + sound.EntryIndex(frame, 0));
  };
  for (int i = 0; i < count; ++i) {
    if (i + Ahead <= count) {
      // The frames on both sides of the bound: the end of one span and the start of the next.
      fetch(bounds[i + Ahead] - FineFrames);
      fetch(bounds[i + Ahead]);
      fetch(bounds[i + Ahead] + FineFrames / 2);
    }
    out[i] = PeakOf(sound, bounds[i], bounds[i + 1]);
  }
}

#include "sound/resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

#include "base/thread_reuse.h"

namespace {

// One resampler of a rate pair and channel count, made again only when they change.
class ThreadResampler {
 public:
  ThreadResampler() = default;
  ~ThreadResampler() { Release(); }
  ThreadResampler(const ThreadResampler&) = delete;
  ThreadResampler& operator=(const ThreadResampler&) = delete;

  // Ready for a fresh signal; null when soxr refuses the settings.
  soxr_t For(int channels, int fromRate, int toRate) {
    if (soxr_ != nullptr && channels == channels_ && fromRate == fromRate_ && toRate == toRate_) {
      if (soxr_clear(soxr_) == nullptr) return soxr_;
      Release();
    }
    Release();
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    // One thread: the export runs slices side by side.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(fromRate, toRate, static_cast<unsigned>(channels), &error, &io, &quality, &runtime);
    if (error != nullptr) Release();
    channels_ = channels;
    fromRate_ = fromRate;
    toRate_ = toRate;
    return soxr_;
  }

 private:
  void Release() {
    if (soxr_ != nullptr) soxr_delete(soxr_);
    soxr_ = nullptr;
  }

  soxr_t soxr_ = nullptr;
  int channels_ = 0;
  int fromRate_ = 0;
  int toRate_ = 0;
};

std::int16_t Rounded(float value) {
  const float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(scaled >= 0 ? scaled + 0.5f : scaled - 0.5f);
}

}  // namespace

void ResampleSixteenBit(const std::vector<std::int16_t>& samples, int channels, int fromRate, int toRate,
                        std::vector<std::int16_t>& out) {
  out.clear();
  if (channels <= 0 || fromRate <= 0 || toRate <= 0) return;
  if (!ResampledFits(samples.size() / static_cast<std::size_t>(channels), channels, fromRate, toRate)) return;
  if (fromRate == toRate) {
    out = samples;
    return;
  }
  const auto perFrame = static_cast<std::size_t>(channels);
  const std::size_t frames = samples.size() / perFrame;
  const auto wanted = static_cast<std::size_t>((static_cast<std::int64_t>(frames) * toRate + fromRate / 2) / fromRate);
  // Nothing to make: no filter is designed (a clear designs it again too).
  if (wanted == 0) return;
  MORVELAN_REUSED_PER_THREAD ThreadResampler resampler;
  MORVELAN_REUSED_PER_THREAD std::vector<float> resampled;
  soxr_t soxr = resampler.For(channels, fromRate, toRate);
  if (soxr == nullptr) return;
  resampled.assign((wanted + 1) * perFrame, 0.0f);
  // The whole input, then the flush (no input) that gives the filter's last output.
  std::size_t read = 0;
  std::size_t given = 0;
  while (given < wanted) {
    const bool flushing = read >= frames;
    std::size_t used = 0;
    std::size_t made = 0;
    if (soxr_process(soxr, flushing ? nullptr : samples.data() + read * perFrame, flushing ? 0 : frames - read,
                     flushing ? nullptr : &used, resampled.data() + given * perFrame, wanted - given, &made) != nullptr)
      return;
    read += used;
    given += made;
    if (flushing && made == 0) break;
  }
  // What the resampler did not give is silence; the length is the rates' ratio.
  out.resize(wanted * perFrame);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Rounded(resampled[i]);
}

bool ResampledFits(std::size_t frames, int channels, int fromRate, int toRate) {
  if (channels <= 0 || fromRate <= 0 || toRate <= 0) return false;
  constexpr double MostDataBytes = 2147483647.0 - 44;
  const double wanted = std::round(static_cast<double>(frames) * toRate / fromRate);
  return wanted * channels * 2 <= MostDataBytes;
}

std::vector<std::int16_t> ResampleSixteenBit(const std::vector<std::int16_t>& samples, int channels, int fromRate,
                                             int toRate) {
  std::vector<std::int16_t> out;
  ResampleSixteenBit(samples, channels, fromRate, toRate, out);
  return out;
}

#include "sound/resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

std::vector<std::int16_t> ResampleSixteenBit(const std::vector<std::int16_t>& samples, int channels, int fromRate,
                                             int toRate) {
  if (channels <= 0 || fromRate <= 0 || toRate <= 0) return {};
  if (fromRate == toRate) return samples;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  const auto wanted = static_cast<std::size_t>(
      (static_cast<std::int64_t>(frames) * toRate + fromRate / 2) / fromRate);
  std::vector<float> out(wanted * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channels), 0.0f);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
  // One thread: the export runs slices side by side.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  std::size_t done = 0;
  const soxr_error_t error = soxr_oneshot(fromRate, toRate, static_cast<unsigned>(channels), samples.data(), frames,
                                          nullptr, out.data(), wanted, &done, &io, &quality, &runtime);
  if (error != nullptr) return {};
  // What the resampler did not give is silence; the length is the rates' ratio.
  std::vector<std::int16_t> result(wanted * static_cast<std::size_t>(channels), 0);
  const std::size_t given = std::min(done, wanted) * static_cast<std::size_t>(channels);
  for (std::size_t i = 0; i < given; ++i)
    result[i] = static_cast<std::int16_t>(std::clamp(std::lround(out[i] * 32768.0f), -32768L, 32767L));
  return result;
}

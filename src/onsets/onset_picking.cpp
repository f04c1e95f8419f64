#include "onsets/onset_picking.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MinimumGapSeconds = 0.030;
constexpr double MeanBeforeSeconds = 0.100;  // the local mean's reach before the hop
constexpr double MeanAfterSeconds = 0.070;   // and after it
// A peak tops every value this far before it and this far after it: the
// ripples of a hit's decay, some tens of milliseconds on, stay below the hit.
constexpr double PeakBeforeSeconds = 0.040;
constexpr double PeakAfterSeconds = 0.020;

std::int64_t Hops(double seconds, std::int32_t rate) {
  return std::max<std::int64_t>(1, std::llround(seconds * rate / FluxCurve::Hop));
}

// Where between hops n-1 .. n+1 the peak of a parabola through them lies, in hops.
double PeakOffset(float before, float at, float after) {
  const float bend = before - 2 * at + after;
  if (bend >= 0) return 0;
  return std::clamp(0.5 * (before - after) / bend, -0.5, 0.5);
}

}  // namespace

std::vector<std::int64_t> PickOnsets(const FluxCurve& curve, double delta) {
  std::vector<std::int64_t> onsets;
  const std::vector<float>& v = curve.values;
  const auto count = static_cast<std::int64_t>(v.size());
  if (count < 3 || curve.sampleRate <= 0) return onsets;
  const std::int64_t before = Hops(MeanBeforeSeconds, curve.sampleRate);
  const std::int64_t after = Hops(MeanAfterSeconds, curve.sampleRate);
  const std::int64_t peakBefore = Hops(PeakBeforeSeconds, curve.sampleRate);
  const std::int64_t peakAfter = Hops(PeakAfterSeconds, curve.sampleRate);
  const double gapFrames = MinimumGapSeconds * curve.sampleRate;

  std::vector<double> prefix(static_cast<std::size_t>(count + 1), 0.0);
  for (std::int64_t n = 0; n < count; ++n) prefix[n + 1] = prefix[n] + v[n];

  double last = -1e300;
  for (std::int64_t n = 1; n + 1 < count; ++n) {
    const float value = v[n];
    if (value <= 0) continue;
    const std::int64_t lo = std::max<std::int64_t>(0, n - before);
    const std::int64_t hi = std::min<std::int64_t>(count, n + after + 1);
    const double mean = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
    if (value < mean + delta) continue;
    bool peak = true;
    for (std::int64_t k = std::max<std::int64_t>(0, n - peakBefore); k <= std::min(count - 1, n + peakAfter) && peak;
         ++k)
      peak = k == n || (k < n ? v[k] < value : v[k] <= value);
    if (!peak) continue;
    const double frame = (static_cast<double>(n) + PeakOffset(v[n - 1], value, v[n + 1])) * FluxCurve::Hop;
    if (frame - last < gapFrames) continue;
    last = frame;
    onsets.push_back(std::max<std::int64_t>(0, std::llround(frame)));
  }
  return onsets;
}

#include "onsets/onset_picking.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double MinimumGapSeconds = 0.040;  // strokes closer than this are one onset
constexpr double SpreadSeconds = 0.040;      // a flam's or a strum's spread
constexpr double RunShare = 0.3;  // a strum's earlier strings: this share of its loudest
constexpr double StrokeGapSeconds = 0.004;  // an earlier stroke at least this much before the loudest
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

constexpr double RiseBeforeSeconds = 0.030;
constexpr double RiseAfterSeconds = 0.008;

// The block where the envelope's rise into the peak begins: walking back from
// the loudest block near the peak while the level stays `fraction` of the way
// up from the quietest block before it; nothing when it does not double.
std::optional<std::int64_t> RiseStart(const std::vector<float>& e, std::int64_t lo, std::int64_t hi, float fraction) {
  std::int64_t loudest = lo;
  for (std::int64_t b = lo; b <= hi; ++b)
    if (e[b] > e[loudest]) loudest = b;
  std::int64_t quietest = lo;
  for (std::int64_t b = lo; b <= loudest; ++b)
    if (e[b] <= e[quietest]) quietest = b;
  if (e[loudest] <= 0 || e[loudest] < 2 * e[quietest]) return std::nullopt;
  const float threshold = e[quietest] + fraction * (e[loudest] - e[quietest]);
  std::int64_t risen = loudest;
  while (risen > quietest + 1 && e[risen - 1] >= threshold) --risen;
  return risen;
}

}  // namespace

namespace {

// Where the rise into a flux peak begins, less the lead; nothing when neither
// envelope doubles near it.
std::optional<double> RiseBefore(const FluxCurve& curve, double peakFrame) {
  constexpr int block = FluxCurve::EnvelopeBlock;
  const auto blocks = static_cast<std::int64_t>(std::min(curve.envelope.size(), curve.attackEnvelope.size()));
  if (blocks == 0 || curve.sampleRate <= 0) return std::nullopt;
  const auto at = [&](double frame) { return std::clamp<std::int64_t>(static_cast<std::int64_t>(frame / block), 0, blocks - 1); };
  const std::int64_t lo = at(peakFrame - RiseBeforeSeconds * curve.sampleRate);
  const std::int64_t hi = at(peakFrame + RiseAfterSeconds * curve.sampleRate);
  if (hi <= lo) return std::nullopt;
  // The earlier of the two rises: the level's or the attack's.
  const std::optional<std::int64_t> level = RiseStart(curve.envelope, lo, hi, 0.2f);
  const std::optional<std::int64_t> attack = RiseStart(curve.attackEnvelope, lo, hi, 0.1f);
  if (!level && !attack) return std::nullopt;
  const std::int64_t start = std::min(level.value_or(blocks), attack.value_or(blocks));
  return std::max(0.0, (static_cast<double>(start) + 0.5) * block - OnsetLeadSeconds * curve.sampleRate);
}

}  // namespace

namespace {

constexpr float ShapeThreshold = 0.3f;         // of 2 (every class changed)
constexpr double ShapePeakSeconds = 0.250;     // a change tops the shape curve this far either side
// and stands this much above its mean there (a pedalled note's partials
// fading one by one keep the curve high but flat).
constexpr double ShapeRatio = 1.5;
constexpr double ShapeMeanSeconds = 0.400;
constexpr double ShapeQuietBefore = 0.350;     // no onset from this far before its peak
constexpr double ShapeQuietAfter = 0.100;      // to this far after it
constexpr double ShapeLeadSeconds = 0.100;     // the peak lies about this far into the new note's rise

// Notes that change without a rise the flux sees (a legato string): peaks of
// the shape curve above ShapeThreshold, where the flux found no onset (a
// hit's or a plucked note's own change of pitch classes peaks up to 350 ms
// after it, in its ring); placed before the peak, in the rise.
void AddNoteChanges(const FluxCurve& curve, std::vector<std::int64_t>& onsets) {
  const std::vector<float>& s = curve.shape;
  const auto count = static_cast<std::int64_t>(s.size());
  if (count < 3 || curve.sampleRate <= 0) return;
  const std::int64_t around = Hops(ShapePeakSeconds, curve.sampleRate);
  const std::int64_t reach = Hops(ShapeMeanSeconds, curve.sampleRate);
  const double quietBefore = ShapeQuietBefore * curve.sampleRate;
  const double quietAfter = ShapeQuietAfter * curve.sampleRate;
  const double lead = ShapeLeadSeconds * curve.sampleRate;
  const std::vector<std::int64_t> flux = onsets;
  for (std::int64_t n = 1; n + 1 < count; ++n) {
    if (s[n] < ShapeThreshold) continue;
    bool peak = true;
    for (std::int64_t k = std::max<std::int64_t>(0, n - around); k <= std::min(count - 1, n + around) && peak; ++k)
      peak = k == n || (k < n ? s[k] < s[n] : s[k] <= s[n]);
    if (!peak) continue;
    const std::int64_t lo = std::max<std::int64_t>(0, n - reach), hi = std::min(count, n + reach + 1);
    // Over the hops where the curve is known (not next to silence).
    double sum = 0;
    int known = 0;
    for (std::int64_t k = lo; k < hi; ++k)
      if (s[k] > 0) sum += s[k], ++known;
    if (s[n] < ShapeRatio * sum / known) continue;
    const double at = static_cast<double>(n) * FluxCurve::Hop;
    const auto near = std::lower_bound(flux.begin(), flux.end(), static_cast<std::int64_t>(at - quietBefore));
    if (near != flux.end() && static_cast<double>(*near) <= at + quietAfter) continue;
    onsets.push_back(std::max<std::int64_t>(0, std::llround(at - lead)));
  }
  std::sort(onsets.begin(), onsets.end());
}
}  // namespace

double RefineOnsetFrame(const FluxCurve& curve, double peakFrame) { return RiseBefore(curve, peakFrame).value_or(peakFrame); }

double NoveltyLevel(const FluxCurve& curve) {
  // The median of the curve where the sound is not silent: the level its
  // ordinary ups and downs reach, whatever its loudest hit.
  std::vector<float> sounding;
  sounding.reserve(curve.values.size());
  for (float v : curve.values)
    if (v > 1e-4f) sounding.push_back(v);
  if (sounding.empty()) return 0;
  const auto middle = sounding.begin() + static_cast<std::ptrdiff_t>(sounding.size() / 2);
  std::nth_element(sounding.begin(), middle, sounding.end());
  return *middle;
}

double AutoDelta(const FluxCurve& curve, double factor) {
  return factor * std::clamp(AutoLevelShare * NoveltyLevel(curve), AutoDeltaLowest, AutoDeltaHighest);
}

std::vector<std::int64_t> PickOnsets(const FluxCurve& curve, double delta) {
  std::vector<std::int64_t> onsets;
  const std::vector<float>& v = curve.values;
  const auto count = static_cast<std::int64_t>(v.size());
  if (count < 3 || curve.sampleRate <= 0) return onsets;
  const std::int64_t before = Hops(MeanBeforeSeconds, curve.sampleRate);
  const std::int64_t after = Hops(MeanAfterSeconds, curve.sampleRate);
  const std::int64_t peakBefore = Hops(PeakBeforeSeconds, curve.sampleRate);
  const std::int64_t peakAfter = Hops(PeakAfterSeconds, curve.sampleRate);
  const std::int64_t spread = Hops(SpreadSeconds, curve.sampleRate);
  const double gapFrames = MinimumGapSeconds * curve.sampleRate;

  // Whether hop n stands above its surroundings: LocalRatio times their
  // mean plus delta, each neighbour counting at most as much as hop n itself
  // (a hit right after a louder one is not hidden by it).
  const auto standsOut = [&](std::int64_t n) {
    const std::int64_t lo = std::max<std::int64_t>(0, n - before);
    const std::int64_t hi = std::min<std::int64_t>(count, n + after + 1);
    double sum = 0;
    for (std::int64_t k = lo; k < hi; ++k) sum += std::min(v[k], v[n]);
    return v[n] > 0 && v[n] >= LocalRatio * sum / static_cast<double>(hi - lo) + delta;
  };
  const auto localMaximum = [&](std::int64_t n) { return n > 0 && n + 1 < count && v[n] > v[n - 1] && v[n] >= v[n + 1]; };

  double last = -1e300;
  std::int64_t lastPeak = -1;
  for (std::int64_t n = 1; n + 1 < count; ++n) {
    const float value = v[n];
    if (value <= 0 || !standsOut(n)) continue;
    bool peak = true;
    for (std::int64_t k = std::max<std::int64_t>(0, n - peakBefore); k <= std::min(count - 1, n + peakAfter) && peak;
         ++k)
      peak = k == n || (k < n ? v[k] < value : v[k] <= value);
    if (!peak) continue;
    const auto peakFrameOf = [&](std::int64_t k) {
      return (static_cast<double>(k) + PeakOffset(v[k - 1], v[k], v[k + 1])) * FluxCurve::Hop;
    };
    double frame = RefineOnsetFrame(curve, peakFrameOf(n));
    // A flam, a strum or a spread chord: an earlier stroke that stands out
    // (a peak of its own, or the start of a rise without a dip) and rises
    // within the spread before the loudest is where the slice must start.
    const std::int64_t from = std::max<std::int64_t>({1, n - spread, lastPeak + 1});
    std::int64_t run = n;
    while (run > from && v[run - 1] >= RunShare * value) --run;
    for (std::int64_t k = from; k < n; ++k) {
      if (k != run && !(localMaximum(k) && standsOut(k))) continue;
      const std::optional<double> stroke = RiseBefore(curve, peakFrameOf(k));
      if (stroke && *stroke <= frame - StrokeGapSeconds * curve.sampleRate &&
          frame - *stroke <= SpreadSeconds * curve.sampleRate) {
        frame = *stroke;
        break;
      }
    }
    lastPeak = n;
    if (frame - last < gapFrames) continue;
    last = frame;
    onsets.push_back(std::max<std::int64_t>(0, std::llround(frame)));
  }
  AddNoteChanges(curve, onsets);
  return onsets;
}

#include "onsets/spectral_flux.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "onsets/four_spectra.h"

namespace {

constexpr int Bins = FluxCurve::Window / 2 + 1;
constexpr float Compression = 10000.0f;
constexpr double BandsPerOctave = 24;
// The first hop whose window and whose reference two hops back lie inside the sound.
constexpr std::int64_t FirstFluxHop = 2 + FluxCurve::Window / 2 / FluxCurve::Hop;
// Magnitudes on the scale where a full-scale sine gives 1: 2 / the window's sum.
constexpr float MagnitudeScale = 2.0f / (FluxCurve::Window / 2);

// ln(x) for x >= 1 to about 1e-4, in a form the compiler vectorises: the
// exponent from the bits, the mantissa m in [1, 2) through a polynomial.
float FastLog(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const float exponent = static_cast<float>(static_cast<std::int32_t>(bits >> 23) - 127);
  const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
  // log2(1 + m) on [0, 1), a fifth-degree fit.
  const float log2m =
      m * (1.44254f + m * (-0.71814f + m * (0.45754f + m * (-0.27330f + m * (0.12112f + m * -0.02962f)))));
  return (exponent + log2m) * std::numbers::ln2_v<float>;
}

std::array<float, FluxCurve::Window> HannWindow() {
  std::array<float, FluxCurve::Window> window{};
  for (int i = 0; i < FluxCurve::Window; ++i)
    window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / FluxCurve::Window));
  return window;
}

// The mean of `Channels` channels into mono[0, frames); entry 2k holds sample k.
template <int Channels>
void MixFrames(const std::int32_t* entries, std::int64_t frames, float scale, float* mono) {
  for (std::int64_t f = 0; f < frames; ++f) {
    std::int32_t sum = 0;
    for (int c = 0; c < Channels; ++c) sum += entries[(f * Channels + c) * 2];
    mono[f] = static_cast<float>(sum) * scale;
  }
}

// The mean of the channels, scaled to -1..1 (value form: entry 2k holds sample k).
std::vector<float> MonoMix(const SoundClip& sound) {
  const int channels = sound.channels;
  // Only frames whose every entry is there (a record may hold fewer than it says).
  const std::int64_t frames = std::min<std::int64_t>(
      sound.FrameCount(), static_cast<std::int64_t>(sound.entries.size()) / (2 * channels));
  std::vector<float> mono(static_cast<std::size_t>(std::max<std::int64_t>(sound.FrameCount(), 0)));
  if (frames <= 0) return mono;
  const float scale = 1.0f / (32768.0f * static_cast<float>(channels));
  const std::int32_t* entries = sound.entries.data();
  if (channels == 1)
    MixFrames<1>(entries, frames, scale, mono.data());
  else if (channels == 2)
    MixFrames<2>(entries, frames, scale, mono.data());
  else
    for (std::int64_t f = 0; f < frames; ++f) {
      std::int32_t sum = 0;
      for (int c = 0; c < channels; ++c) sum += entries[(f * channels + c) * 2];
      mono[static_cast<std::size_t>(f)] = static_cast<float>(sum) * scale;
    }
  return mono;
}

// The window over mono[start + l·Hop, start + l·Hop + Window) into lane l of
// the interleaved input, for the four lanes; zeros outside the sound.
void WindowedFrames(const std::vector<float>& mono, std::int64_t start, const std::array<float, FluxCurve::Window>& window,
                    float* input) {
  constexpr int Lanes = FourSpectra::Lanes;
  constexpr int Hop = FluxCurve::Hop;
  const auto frames = static_cast<std::int64_t>(mono.size());
  if (start >= 0 && start + (Lanes - 1) * Hop + FluxCurve::Window <= frames) {
    const float* at = mono.data() + start;
    for (int i = 0; i < FluxCurve::Window; ++i) {
      const float w = window[i];
      input[i * Lanes + 0] = at[i] * w;
      input[i * Lanes + 1] = at[i + Hop] * w;
      input[i * Lanes + 2] = at[i + 2 * Hop] * w;
      input[i * Lanes + 3] = at[i + 3 * Hop] * w;
    }
    return;
  }
  for (int l = 0; l < Lanes; ++l)
    for (int i = 0; i < FluxCurve::Window; ++i) {
      const std::int64_t f = start + l * Hop + i;
      input[i * Lanes + l] = f >= 0 && f < frames ? mono[static_cast<std::size_t>(f)] * window[i] : 0.0f;
    }
}

// The magnitudes of every bin of every lane, into mags[l][k]. Square roots
// of sums of squares, so never of a negative number (this file is built
// without errno for them, so the loop vectorises).
void Magnitudes(const float* spectra, std::array<std::array<float, Bins>, FourSpectra::Lanes>& mags) {
  constexpr int Lanes = FourSpectra::Lanes;
  for (int k = 0; k < Bins; ++k) {
    const float* bin = spectra + k * 2 * Lanes;
    for (int l = 0; l < Lanes; ++l) mags[l][k] = std::sqrt(bin[l] * bin[l] + bin[Lanes + l] * bin[Lanes + l]);
  }
}

// Bands a twenty-fourth of an octave wide from 40 Hz up, each at least one
// bin: bins [edges[b], edges[b + 1]) make band b.
std::vector<int> BandEdges(std::int32_t rate) {
  std::vector<int> edges;
  const double binHz = static_cast<double>(rate) / FluxCurve::Window;
  int bin = std::max(1, static_cast<int>(std::lround(40.0 / binHz)));
  edges.push_back(bin);
  for (double hz = 40.0 * std::pow(2.0, 1.0 / BandsPerOctave); bin < Bins - 1; hz *= std::pow(2.0, 1.0 / BandsPerOctave)) {
    const int next = std::min(Bins - 1, std::max(bin + 1, static_cast<int>(std::lround(hz / binHz))));
    edges.push_back(next);
    bin = next;
  }
  return edges;
}

// log(1 + 10000·mean |X|) of each band.
void CompressedBands(const std::array<float, Bins>& mags, const std::vector<int>& edges, float* out) {
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    float sum = 0;
    for (int k = edges[b]; k < edges[b + 1]; ++k) sum += mags[static_cast<std::size_t>(k)];
    out[b] = FastLog(1.0f + Compression * MagnitudeScale * sum / static_cast<float>(edges[b + 1] - edges[b]));
  }
}

// How much the bands grew against the spectrum two hops back, each against
// the loudest of its neighbours there (a partial that wanders by vibrato
// into the next band did not grow), summed per region of bands.
void Growth(const float* now, const float* back, int bands, const std::vector<int>& regionOf, float* regions) {
  for (int b = 0; b < bands; ++b) {
    const float before = std::max({back[std::max(0, b - 1)], back[b], back[std::min(bands - 1, b + 1)]});
    regions[regionOf[static_cast<std::size_t>(b)]] += std::max(0.0f, now[b] - before);
  }
}

// The median of the values above nothing; 0 when there are none.
float SoundingMedian(std::vector<float> values) {
  std::erase_if(values, [](float v) { return v <= 0; });
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The peak level of each block (of the signal itself, or of its first
// difference, where an attack's clicks stand above low tones), falling by at
// most 1/e in `releaseSeconds`: a low tone's zero crossings leave no dips, a
// hit still rises within a block.
std::vector<float> Envelope(const std::vector<float>& mono, std::int32_t rate, float releaseSeconds, bool difference) {
  constexpr std::size_t block = FluxCurve::EnvelopeBlock;
  const float release = std::exp(-static_cast<float>(block) / (releaseSeconds * static_cast<float>(rate)));
  std::vector<float> envelope(mono.size() / block);
  float level = 0;
  float previous = 0;
  for (std::size_t b = 0; b < envelope.size(); ++b) {
    float peak = 0;
    for (std::size_t i = 0; i < block; ++i) {
      const float x = mono[b * block + i];
      peak = std::max(peak, std::fabs(difference ? x - previous : x));
      previous = x;
    }
    level = std::max(peak, level * release);
    envelope[b] = level;
  }
  return envelope;
}

}  // namespace

std::int64_t FluxHopCount(std::int64_t frames) { return frames <= 0 ? 0 : (frames - 1) / FluxCurve::Hop + 1; }

FluxCurve ComputeSpectralFlux(const SoundClip& sound, std::atomic<std::int64_t>* hopsDone,
                              const std::atomic<bool>* stop) {
  FluxCurve curve;
  curve.sampleRate = sound.sampleRate;
  if (sound.channels <= 0 || sound.bitsPerSample != 16 || sound.sampleRate <= 0) return curve;
  const std::vector<float> mono = MonoMix(sound);
  const auto frames = static_cast<std::int64_t>(mono.size());
  const std::int64_t hops = FluxHopCount(frames);
  FourSpectra spectra(FluxCurve::Window);
  if (!spectra.Ok()) return curve;
  constexpr int Lanes = FourSpectra::Lanes;

  static const std::array<float, FluxCurve::Window> window = HannWindow();
  const std::vector<int> edges = BandEdges(sound.sampleRate);
  const int bands = static_cast<int>(edges.size()) - 1;
  // The compressed bands of the last six hops (a group of four and the two before it).
  std::vector<float> history(static_cast<std::size_t>(6 * bands), 0.0f);
  const auto row = [&](std::int64_t n) { return history.data() + static_cast<std::size_t>(n % 6) * static_cast<std::size_t>(bands); };
  std::array<std::array<float, Bins>, Lanes> mags{};
  // The regions: below 250 Hz, to 2 kHz, to 6 kHz, above.
  constexpr std::array<float, 3> regionEdges = {250, 2000, 6000};
  constexpr int regionCount = static_cast<int>(regionEdges.size()) + 1;
  std::vector<int> regionOf(static_cast<std::size_t>(bands));
  for (int b = 0; b < bands; ++b) {
    const float hz = static_cast<float>(edges[static_cast<std::size_t>(b)]) * static_cast<float>(sound.sampleRate) / FluxCurve::Window;
    int r = 0;
    while (r < regionCount - 1 && hz >= regionEdges[static_cast<std::size_t>(r)]) ++r;
    regionOf[static_cast<std::size_t>(b)] = r;
  }
  std::vector<float> regionFlux(static_cast<std::size_t>(hops * regionCount), 0.0f);
  curve.values.assign(static_cast<std::size_t>(hops), 0.0f);
  for (std::int64_t group = 0; group < hops; group += Lanes) {
    if (stop && (group & 255) == 0 && stop->load(std::memory_order_relaxed)) return FluxCurve{sound.sampleRate, {}, {}, {}};
    WindowedFrames(mono, group * FluxCurve::Hop - FluxCurve::Window / 2, window, spectra.Input());
    spectra.Transform();
    Magnitudes(spectra.Output(), mags);
    for (int l = 0; l < Lanes; ++l) CompressedBands(mags[static_cast<std::size_t>(l)], edges, row(group + l));
    for (int l = 0; l < Lanes && group + l < hops; ++l) {
      const std::int64_t n = group + l;
      // Windows reaching before the sound's start compare with silence there.
      if (n >= FirstFluxHop) Growth(row(n), row(n + 4), bands, regionOf, regionFlux.data() + n * regionCount);  // n + 4: n - 2 in the ring
    }
    if (hopsDone && (group & 63) == 60) hopsDone->store(group + Lanes, std::memory_order_relaxed);
  }
  // Each region weighed by the inverse square root of its own ordinary
  // level: a hat over a loud low mix counts nearly as much as the kick under
  // it, and a region that is only noise does not take over (a full
  // normalisation made ringing cymbals and reverb tails into onsets).
  std::vector<float> median(static_cast<std::size_t>(regionCount), 0.0f);
  for (int r = 0; r < regionCount; ++r) {
    std::vector<float> column(static_cast<std::size_t>(hops));
    for (std::int64_t n = 0; n < hops; ++n) column[static_cast<std::size_t>(n)] = regionFlux[static_cast<std::size_t>(n * regionCount + r)];
    median[static_cast<std::size_t>(r)] = SoundingMedian(std::move(column));
  }
  // A region that holds next to nothing (a synthetic tone's empty top) is
  // weighed as one at a tenth of the busiest, not by its own near-zero level.
  const float floor = 0.1f * *std::max_element(median.begin(), median.end());
  std::vector<float> weight(static_cast<std::size_t>(regionCount), 0.0f);
  for (int r = 0; r < regionCount; ++r) {
    const float level = std::max(median[static_cast<std::size_t>(r)], floor);
    weight[static_cast<std::size_t>(r)] = level > 0 ? 1.0f / std::sqrt(level) : 0.0f;
  }
  float highest = 0;
  for (std::int64_t n = 0; n < hops; ++n) {
    float sum = 0;
    for (int r = 0; r < regionCount; ++r) sum += regionFlux[static_cast<std::size_t>(n * regionCount + r)] * weight[static_cast<std::size_t>(r)];
    curve.values[static_cast<std::size_t>(n)] = sum;
    highest = std::max(highest, sum);
  }
  if (highest > 0)
    for (float& value : curve.values) value /= highest;
  curve.envelope = Envelope(mono, sound.sampleRate, 0.050f, false);
  curve.attackEnvelope = Envelope(mono, sound.sampleRate, 0.020f, true);
  if (hopsDone) hopsDone->store(hops, std::memory_order_relaxed);
  return curve;
}

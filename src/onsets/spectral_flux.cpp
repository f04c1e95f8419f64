#include "onsets/spectral_flux.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "onsets/four_spectra.h"

namespace {

constexpr int Bins = FluxCurve::Window / 2 + 1;
constexpr float Compression = 1000.0f;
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

// log(1 + 1000·|X|) of every bin of every lane. Square roots of sums of
// squares, so never of a negative number (this file is built without errno
// for them, so the loop vectorises).
void CompressedMagnitudes(const float* spectra, const std::array<float*, FourSpectra::Lanes>& out) {
  constexpr int Lanes = FourSpectra::Lanes;
  for (int k = 0; k < Bins; ++k) {
    const float* bin = spectra + k * 2 * Lanes;
    for (int l = 0; l < Lanes; ++l) {
      const float magnitude = std::sqrt(bin[l] * bin[l] + bin[Lanes + l] * bin[Lanes + l]);
      out[l][k] = FastLog(1.0f + Compression * MagnitudeScale * magnitude);
    }
  }
}

// In eight running sums, so that the additions vectorise (a fixed order: the
// same result every run).
float Sum(const std::array<float, Bins>& values) {
  std::array<float, 8> lanes{};
  int k = 0;
  for (; k + 8 <= Bins; k += 8)
    for (int j = 0; j < 8; ++j) lanes[j] += values[k + j];
  float total = 0;
  for (; k < Bins; ++k) total += values[k];
  for (float lane : lanes) total += lane;
  return total;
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
  // The compressed magnitudes of the last six hops (a group of four and the two before it).
  std::array<std::array<float, Bins>, 6> magnitudes{};
  std::array<float, Bins> growth{};
  curve.values.assign(static_cast<std::size_t>(hops), 0.0f);
  float highest = 0;
  for (std::int64_t group = 0; group < hops; group += Lanes) {
    if (stop && (group & 255) == 0 && stop->load(std::memory_order_relaxed)) return FluxCurve{sound.sampleRate, {}, {}, {}};
    WindowedFrames(mono, group * FluxCurve::Hop - FluxCurve::Window / 2, window, spectra.Input());
    spectra.Transform();
    std::array<float*, Lanes> rows{};
    for (int l = 0; l < Lanes; ++l) rows[l] = magnitudes[static_cast<std::size_t>((group + l) % 6)].data();
    CompressedMagnitudes(spectra.Output(), rows);
    for (int l = 0; l < Lanes && group + l < hops; ++l) {
      const std::int64_t n = group + l;
      const std::array<float, Bins>& now = magnitudes[static_cast<std::size_t>(n % 6)];
      const std::array<float, Bins>& back = magnitudes[static_cast<std::size_t>((n + 4) % 6)];  // n - 2
      for (int k = 0; k < Bins; ++k) growth[k] = std::max(0.0f, now[k] - back[k]);
      const float flux = n >= 2 ? Sum(growth) : 0.0f;
      curve.values[static_cast<std::size_t>(n)] = flux;
      highest = std::max(highest, flux);
    }
    if (hopsDone && (group & 63) == 60) hopsDone->store(group + Lanes, std::memory_order_relaxed);
  }
  if (highest > 0)
    for (float& value : curve.values) value /= highest;
  curve.envelope = Envelope(mono, sound.sampleRate, 0.050f, false);
  curve.attackEnvelope = Envelope(mono, sound.sampleRate, 0.020f, true);
  if (hopsDone) hopsDone->store(hops, std::memory_order_relaxed);
  return curve;
}

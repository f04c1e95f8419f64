#include "onsets/spectral_flux.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int Bins = FluxCurve::Window / 2 + 1;
constexpr float Compression = 1000.0f;
// Magnitudes on the scale where a full-scale sine gives 1: 2 / the window's sum.
constexpr float MagnitudeScale = 2.0f / (FluxCurve::Window / 2);

struct FftrFree {
  void operator()(kiss_fftr_state* state) const { kiss_fftr_free(state); }
};
using Fftr = std::unique_ptr<kiss_fftr_state, FftrFree>;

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

// The mean of the channels, scaled to -1..1 (value form: entry 2k holds sample k).
std::vector<float> MonoMix(const SoundClip& sound) {
  const std::int64_t frames = sound.FrameCount();
  std::vector<float> mono(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)));
  const int channels = sound.channels;
  const float scale = 1.0f / (32768.0f * static_cast<float>(channels));
  const std::int32_t* entries = sound.entries.data();
  const auto available = static_cast<std::int64_t>(sound.entries.size());
  for (std::int64_t f = 0; f < frames; ++f) {
    const std::int64_t first = f * channels * 2;
    if (first + 2 * (channels - 1) >= available) break;
    std::int32_t sum = 0;
    for (int c = 0; c < channels; ++c) sum += entries[first + 2 * c];
    mono[static_cast<std::size_t>(f)] = static_cast<float>(sum) * scale;
  }
  return mono;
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
  Fftr fft(kiss_fftr_alloc(FluxCurve::Window, 0, nullptr, nullptr));
  if (!fft) return curve;

  static const std::array<float, FluxCurve::Window> window = HannWindow();
  std::array<float, FluxCurve::Window> input{};
  std::array<kiss_fft_cpx, Bins> spectrum{};
  // The compressed magnitudes of this hop and the two before it.
  std::array<std::array<float, Bins>, 3> magnitudes{};
  curve.values.assign(static_cast<std::size_t>(hops), 0.0f);
  float highest = 0;
  for (std::int64_t n = 0; n < hops; ++n) {
    if (stop && (n & 255) == 0 && stop->load(std::memory_order_relaxed)) return FluxCurve{sound.sampleRate, {}};
    const std::int64_t start = n * FluxCurve::Hop - FluxCurve::Window / 2;
    for (int i = 0; i < FluxCurve::Window; ++i) {
      const std::int64_t f = start + i;
      input[i] = f >= 0 && f < frames ? mono[static_cast<std::size_t>(f)] * window[i] : 0.0f;
    }
    kiss_fftr(fft.get(), input.data(), spectrum.data());
    std::array<float, Bins>& now = magnitudes[static_cast<std::size_t>(n % 3)];
    const std::array<float, Bins>& back = magnitudes[static_cast<std::size_t>((n + 1) % 3)];  // n - 2
    float flux = 0;
    for (int k = 0; k < Bins; ++k) {
      const float magnitude = std::sqrt(spectrum[k].r * spectrum[k].r + spectrum[k].i * spectrum[k].i);
      now[k] = FastLog(1.0f + Compression * MagnitudeScale * magnitude);
      flux += n >= 2 ? std::max(0.0f, now[k] - back[k]) : 0.0f;
    }
    curve.values[static_cast<std::size_t>(n)] = flux;
    highest = std::max(highest, flux);
    if (hopsDone && (n & 63) == 63) hopsDone->store(n + 1, std::memory_order_relaxed);
  }
  if (highest > 0)
    for (float& value : curve.values) value /= highest;
  if (hopsDone) hopsDone->store(hops, std::memory_order_relaxed);
  return curve;
}

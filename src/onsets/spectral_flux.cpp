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
// The pitch classes come from the bands where partials stand apart (below
// 1 kHz a bin is wider than a semitone), counting those within ChromaRange
// (about 26 dB) of the loudest; hops whose loudest band is below ChromaGate
// (about 60 dB under a full-scale sine) are silent.
constexpr double ChromaLowHz = 1000;
constexpr double ChromaHighHz = 5000;
constexpr float ChromaRange = 3.0f;
constexpr float ChromaGate = 3.0f;
std::int64_t ShapeLagHops(std::int32_t rate) {
  return std::max<std::int64_t>(1, std::llround(FluxCurve::ShapeSpanSeconds * rate / FluxCurve::Hop));
}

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

// The peak level of each block (of the signal itself, or of its first
// difference, where an attack's clicks stand above low tones), falling by at
// most 1/e in its release time: a low tone's zero crossings leave no dips, a
// hit still rises within a block.
struct EnvelopeFollower {
  float release;  // the factor per block
  float level = 0;
  float previous = 0;
  void Block(const float* x, bool difference, std::vector<float>& out) {
    float peak = 0;
    for (int i = 0; i < FluxCurve::EnvelopeBlock; ++i) {
      peak = std::max(peak, std::fabs(difference ? x[i] - previous : x[i]));
      previous = x[i];
    }
    level = std::max(peak, level * release);
    out.push_back(level);
  }
};

// The mean of the channels, scaled to -1..1, mixed a stretch at a time as
// the windows move on (the whole sound's mix would be a quarter of its
// record again, faulted in and zeroed for nothing), and the envelopes of
// each block as it is mixed.
class MonoStream {
 public:
  static constexpr std::int64_t Span = 3 * FluxCurve::Hop + FluxCurve::Window;  // what a group of windows reads
  MonoStream(const SoundClip& sound, FluxCurve& curve)
      : sound_(sound),
        curve_(curve),
        total_(std::max<std::int64_t>(sound.FrameCount(), 0)),
        // Only frames whose every entry is there (a record may hold fewer than it says).
        complete_(std::clamp<std::int64_t>(static_cast<std::int64_t>(sound.entries.size()) / (2 * sound.channels), 0, total_)),
        buffer_(static_cast<std::size_t>(Stretch + Span + FluxCurve::EnvelopeBlock)),
        level_{Release(sound.sampleRate, 0.050f)},
        attack_{Release(sound.sampleRate, 0.020f)} {
    curve_.envelope.reserve(static_cast<std::size_t>(total_ / FluxCurve::EnvelopeBlock));
    curve_.attackEnvelope.reserve(static_cast<std::size_t>(total_ / FluxCurve::EnvelopeBlock));
  }
  std::int64_t Frames() const { return total_; }
  // Frames [first, first + Span), all inside the sound: buffer position of `first`.
  const float* At(std::int64_t first) {
    Reach(first, first + Span);
    return buffer_.data() + (first - base_);
  }
  // Frame f of the sound (0 outside it), once frames up to `first` + Span are asked for.
  float Frame(std::int64_t first, std::int64_t f) {
    Reach(std::max<std::int64_t>(0, first), std::min(total_, first + Span));
    return f >= 0 && f < total_ ? buffer_[static_cast<std::size_t>(f - base_)] : 0.0f;
  }
  // The envelopes of the rest of the sound.
  void Finish() {
    while (mixed_ < total_) Reach(mixed_, std::min(total_, mixed_ + Stretch));
  }

 private:
  static constexpr std::int64_t Stretch = 1 << 16;
  static float Release(std::int32_t rate, float seconds) {
    return std::exp(-static_cast<float>(FluxCurve::EnvelopeBlock) / (seconds * static_cast<float>(rate)));
  }
  // Mixes on until [from, to) is in the buffer; from only grows.
  void Reach(std::int64_t from, std::int64_t to) {
    if (to <= mixed_) return;
    if (to - base_ > static_cast<std::int64_t>(buffer_.size())) {
      // Keep what the windows and the envelopes still need.
      const std::int64_t keep = std::min(from, enveloped_);
      std::copy(buffer_.begin() + (keep - base_), buffer_.begin() + (mixed_ - base_), buffer_.begin());
      base_ = keep;
    }
    const std::int64_t end = std::min({total_, base_ + static_cast<std::int64_t>(buffer_.size()), std::max(to, mixed_ + Stretch)});
    Mix(mixed_, std::min(end, complete_));
    std::fill(buffer_.begin() + (std::min(std::max(mixed_, complete_), end) - base_), buffer_.begin() + (end - base_), 0.0f);
    mixed_ = end;
    for (; enveloped_ + FluxCurve::EnvelopeBlock <= mixed_; enveloped_ += FluxCurve::EnvelopeBlock) {
      const float* x = buffer_.data() + (enveloped_ - base_);
      level_.Block(x, false, curve_.envelope);
      attack_.Block(x, true, curve_.attackEnvelope);
    }
  }
  void Mix(std::int64_t from, std::int64_t to) {
    if (to <= from) return;
    const int channels = sound_.channels;
    const float scale = 1.0f / (32768.0f * static_cast<float>(channels));
    const std::int32_t* entries = sound_.entries.data() + from * channels * 2;
    float* out = buffer_.data() + (from - base_);
    if (channels == 1)
      MixFrames<1>(entries, to - from, scale, out);
    else if (channels == 2)
      MixFrames<2>(entries, to - from, scale, out);
    else
      for (std::int64_t f = 0; f < to - from; ++f) {
        std::int32_t sum = 0;
        for (int c = 0; c < channels; ++c) sum += entries[(f * channels + c) * 2];
        out[f] = static_cast<float>(sum) * scale;
      }
  }

  const SoundClip& sound_;
  FluxCurve& curve_;
  std::int64_t total_;
  std::int64_t complete_;
  std::vector<float> buffer_;
  std::int64_t base_ = 0;       // the frame buffer_[0] holds
  std::int64_t mixed_ = 0;      // frames before it are mixed
  std::int64_t enveloped_ = 0;  // and before it in the envelopes
  EnvelopeFollower level_;
  EnvelopeFollower attack_;
};

// The window over frames [start + l·Hop, start + l·Hop + Window) into lane l
// of the interleaved input, for the four lanes; zeros outside the sound.
void WindowedFrames(MonoStream& mono, std::int64_t start, const std::array<float, FluxCurve::Window>& window,
                    float* input) {
  constexpr int Lanes = FourSpectra::Lanes;
  constexpr int Hop = FluxCurve::Hop;
  if (start >= 0 && start + MonoStream::Span <= mono.Frames()) {
    const float* at = mono.At(start);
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
    for (int i = 0; i < FluxCurve::Window; ++i) input[i * Lanes + l] = mono.Frame(start, start + l * Hop + i) * window[i];
}

// The magnitudes of every bin of every lane, lane-interleaved as the
// spectra: mags[k * 4 + l]. Square roots of sums of squares, so never of a
// negative number (this file is built without errno for them, so the loop
// vectorises).
void Magnitudes(const float* spectra, std::array<float, Bins * FourSpectra::Lanes>& mags) {
  constexpr int Lanes = FourSpectra::Lanes;
  for (int k = 0; k < Bins; ++k) {
    const float* bin = spectra + k * 2 * Lanes;
    for (int l = 0; l < Lanes; ++l) mags[k * Lanes + l] = std::sqrt(bin[l] * bin[l] + bin[Lanes + l] * bin[Lanes + l]);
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

// log(1 + 10000·mean |X|) of each band, for the four lanes at once: into
// rows[l][b]. The logarithms in one plain pass, so that they vectorise.
void CompressedBands(const std::array<float, Bins * FourSpectra::Lanes>& mags, const std::vector<int>& edges,
                     const std::array<float*, FourSpectra::Lanes>& rows, std::vector<float>& scratch) {
  constexpr int Lanes = FourSpectra::Lanes;
  const std::size_t bands = edges.size() - 1;
  scratch.resize(bands * Lanes);
  for (std::size_t b = 0; b < bands; ++b) {
    std::array<float, Lanes> sum{};
    for (int k = edges[b]; k < edges[b + 1]; ++k)
      for (int l = 0; l < Lanes; ++l) sum[l] += mags[static_cast<std::size_t>(k * Lanes + l)];
    const float scale = Compression * MagnitudeScale / static_cast<float>(edges[b + 1] - edges[b]);
    for (int l = 0; l < Lanes; ++l) scratch[b * Lanes + l] = 1.0f + scale * sum[l];
  }
  for (float& x : scratch) x = FastLog(x);
  for (std::size_t b = 0; b < bands; ++b)
    for (int l = 0; l < Lanes; ++l) rows[l][b] = scratch[b * Lanes + l];
}

// How much the bands grew against the spectrum two hops back, each against
// the loudest of its neighbours there (a partial that wanders by vibrato
// into the next band did not grow), summed per region: bands
// [regionStart[r], regionStart[r + 1]). Rows have a 0 on either side.
void Growth(const float* now, const float* back, const std::vector<int>& regionStart, float* regions) {
  for (std::size_t r = 0; r + 1 < regionStart.size(); ++r) {
    float total = 0;
    for (int b = regionStart[r]; b < regionStart[r + 1]; ++b)
      total += std::max(0.0f, now[b] - std::max({back[b - 1], back[b], back[b + 1]}));
    regions[r] = total;
  }
}

// The share of each of the twelve pitch classes in the bands [low, high) of
// one hop: all 0 when it is silent.
void Chroma(const float* row, const std::vector<int>& pitchClass, int low, int high, float* out) {
  float top = 0;
  for (int b = low; b < high; ++b) top = std::max(top, row[b]);
  if (top < ChromaGate) return;
  const float floor = top - ChromaRange;
  float total = 0;
  for (int b = low; b < high; ++b) {
    const float w = std::max(0.0f, row[b] - floor);
    out[pitchClass[static_cast<std::size_t>(b)]] += w;
    total += w;
  }
  if (total > 0)
    for (int c = 0; c < 12; ++c) out[c] /= total;
}

// The L1 distance between the mean chroma of the `lag` hops before each hop
// and of those from it on: averaged over so long, vibrato and the ensemble's
// shimmer cancel while a change of note stands out.
void ShapeNovelty(const std::vector<float>& chroma, std::int64_t lag, std::vector<float>& out) {
  const auto hops = static_cast<std::int64_t>(out.size());
  const auto at = [&](std::int64_t n) { return chroma.data() + n * 12; };
  const auto silent = [&](std::int64_t n) { return std::all_of(at(n), at(n) + 12, [](float v) { return v == 0; }); };
  // The class sums of the `lag` hops before n and of those from n on, slid
  // along (no store of the whole sound's sums).
  std::array<double, 12> before{}, after{};
  std::int64_t lastSilent = -1;  // the last silent hop before n + lag
  for (std::int64_t n = 0; n < std::min(lag, hops); ++n) {
    for (int k = 0; k < 12; ++k) after[static_cast<std::size_t>(k)] += at(n)[k];
    if (silent(n)) lastSilent = n;
  }
  for (std::int64_t n = 0; n + lag <= hops; ++n) {
    // A fade into silence or a start out of it is no change of note.
    if (n >= lag && lastSilent < n - lag) {
      double d = 0;
      for (std::size_t k = 0; k < 12; ++k) d += std::fabs(after[k] - before[k]);
      out[static_cast<std::size_t>(n)] = static_cast<float>(d / static_cast<double>(lag));
    }
    for (int k = 0; k < 12; ++k) {
      const auto K = static_cast<std::size_t>(k);
      before[K] += at(n)[k] - (n >= lag ? at(n - lag)[k] : 0.0f);
      after[K] += (n + lag < hops ? at(n + lag)[k] : 0.0f) - at(n)[k];
    }
    if (n + lag < hops && silent(n + lag)) lastSilent = n + lag;
  }
}

// The first band at or above `hz`.
int BandAt(const std::vector<int>& edges, std::int32_t rate, double hz) {
  int b = 0;
  while (b + 1 < static_cast<int>(edges.size()) && edges[static_cast<std::size_t>(b)] * static_cast<double>(rate) / FluxCurve::Window < hz) ++b;
  return b;
}

// The median of the values above nothing; 0 when there are none.
float SoundingMedian(std::vector<float> values) {
  std::erase_if(values, [](float v) { return v <= 0; });
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

std::int64_t FluxHopCount(std::int64_t frames) { return frames <= 0 ? 0 : (frames - 1) / FluxCurve::Hop + 1; }

FluxCurve ComputeSpectralFlux(const SoundClip& sound, std::atomic<std::int64_t>* hopsDone,
                              const std::atomic<bool>* stop) {
  FluxCurve curve;
  curve.sampleRate = sound.sampleRate;
  if (sound.channels <= 0 || sound.bitsPerSample != 16 || sound.sampleRate <= 0) return curve;
  MonoStream mono(sound, curve);
  const std::int64_t hops = FluxHopCount(mono.Frames());
  FourSpectra spectra(FluxCurve::Window);
  if (!spectra.Ok()) return curve;
  constexpr int Lanes = FourSpectra::Lanes;

  static const std::array<float, FluxCurve::Window> window = HannWindow();
  const std::vector<int> edges = BandEdges(sound.sampleRate);
  const int bands = static_cast<int>(edges.size()) - 1;
  // The compressed bands of the last six hops (a group of four and the two
  // before it), each row with a 0 before and after its bands.
  const auto stride = static_cast<std::size_t>(bands + 2);
  std::vector<float> history(6 * stride, 0.0f);
  const auto row = [&](std::int64_t n) { return history.data() + static_cast<std::size_t>(n % 6) * stride + 1; };
  const std::int64_t shapeLag = ShapeLagHops(sound.sampleRate);
  const int chromaLow = BandAt(edges, sound.sampleRate, ChromaLowHz);
  const int chromaHigh = BandAt(edges, sound.sampleRate, ChromaHighHz);
  std::array<float, Bins * Lanes> mags{};
  std::vector<float> scratch;
  // The regions: below 250 Hz, to 2 kHz, to 6 kHz, above; bands ascend.
  constexpr std::array<float, 3> regionEdges = {250, 2000, 6000};
  constexpr int regionCount = static_cast<int>(regionEdges.size()) + 1;
  std::vector<int> regionStart = {0};
  for (float hz : regionEdges) {
    int b = regionStart.back();
    while (b < bands && static_cast<float>(edges[static_cast<std::size_t>(b)]) * static_cast<float>(sound.sampleRate) / FluxCurve::Window < hz) ++b;
    regionStart.push_back(b);
  }
  regionStart.push_back(bands);
  std::vector<float> regionFlux(static_cast<std::size_t>(hops * regionCount), 0.0f);
  curve.values.assign(static_cast<std::size_t>(hops), 0.0f);
  curve.shape.assign(static_cast<std::size_t>(hops), 0.0f);
  std::vector<float> chroma(static_cast<std::size_t>(hops * 12), 0.0f);
  std::vector<int> pitchClass(static_cast<std::size_t>(bands), 0);
  for (int b = 0; b < bands; ++b) {
    const double hz = 0.5 * (edges[static_cast<std::size_t>(b)] + edges[static_cast<std::size_t>(b) + 1] - 1) * sound.sampleRate / FluxCurve::Window;
    pitchClass[static_cast<std::size_t>(b)] = static_cast<int>(std::lround(12 * std::log2(hz / 440.0) + 1200)) % 12;
  }
  for (std::int64_t group = 0; group < hops; group += Lanes) {
    if (stop && (group & 255) == 0 && stop->load(std::memory_order_relaxed)) return FluxCurve{sound.sampleRate, {}, {}, {}, {}};
    WindowedFrames(mono, group * FluxCurve::Hop - FluxCurve::Window / 2, window, spectra.Input());
    spectra.Transform();
    Magnitudes(spectra.Output(), mags);
    CompressedBands(mags, edges, {row(group), row(group + 1), row(group + 2), row(group + 3)}, scratch);
    for (int l = 0; l < Lanes && group + l < hops; ++l) {
      const std::int64_t n = group + l;
      // Windows reaching before the sound's start compare with silence there.
      if (n >= FirstFluxHop) Growth(row(n), row(n + 4), regionStart, regionFlux.data() + n * regionCount);  // n + 4: n - 2 in the ring
      Chroma(row(n), pitchClass, chromaLow, chromaHigh, chroma.data() + n * 12);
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
  ShapeNovelty(chroma, shapeLag, curve.shape);
  mono.Finish();
  if (hopsDone) hopsDone->store(hops, std::memory_order_relaxed);
  return curve;
}

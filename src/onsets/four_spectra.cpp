/*
 * Runs a forward real FFT over four windows held lane by lane. The constructor makes the kiss_fftr
 * state and sizes the buffers once; a caller then checks Ok(), fills Input(), calls Transform()
 * and reads Output(), which the next Transform() overwrites. With USE_SIMD the library takes the
 * interleaved buffers as they are; otherwise each lane is gathered, transformed by itself and
 * spread back.
 */
#include "onsets/four_spectra.h"

#include <kiss_fftr.h>

#include <algorithm>

namespace {

struct FftrFree {
  void operator()(kiss_fftr_state* state) const { kiss_fftr_free(state); }
};

}  // namespace

#ifdef USE_SIMD
// kiss_fft_scalar is four floats: the library's own layout is the interleaved one.
struct alignas(16) FourSamples {
  float lanes[FourSpectra::Lanes];
};
struct alignas(16) FourBins {
  float re[FourSpectra::Lanes];
  float im[FourSpectra::Lanes];
};
// The casts in Transform() rely on these structs matching the library's types in size; a mismatch
// stops the build here.
static_assert(sizeof(FourSamples) == sizeof(kiss_fft_scalar) && sizeof(FourBins) == sizeof(kiss_fft_cpx));

struct FourSpectra::Plan {
  std::unique_ptr<kiss_fftr_state, FftrFree> fft;
  std::vector<FourSamples> input;
  std::vector<FourBins> output;
};

FourSpectra::FourSpectra(int windowSize) : windowSize_(windowSize), plan_(std::make_unique<Plan>()) {
  // The first 0 asks for the forward transform. A null result, as for an odd size, is what Ok()
  // reports.
  plan_->fft.reset(kiss_fftr_alloc(windowSize, 0, nullptr, nullptr));
  plan_->input.assign(static_cast<std::size_t>(windowSize), FourSamples{});
  plan_->output.assign(static_cast<std::size_t>(Bins()), FourBins{});
}

float* FourSpectra::Input() { return reinterpret_cast<float*>(plan_->input.data()); }
const float* FourSpectra::Output() const { return reinterpret_cast<const float*>(plan_->output.data()); }
void FourSpectra::Transform() {
  kiss_fftr(plan_->fft.get(), reinterpret_cast<const kiss_fft_scalar*>(plan_->input.data()),
            reinterpret_cast<kiss_fft_cpx*>(plan_->output.data()));
}

#else
// A library built for one lane: four transforms, the lanes gathered and spread.
struct FourSpectra::Plan {
  std::unique_ptr<kiss_fftr_state, FftrFree> fft;
  std::vector<float> input;   // interleaved
  std::vector<float> output;  // interleaved
  std::vector<float> lane;
  std::vector<kiss_fft_cpx> spectrum;
};

FourSpectra::FourSpectra(int windowSize) : windowSize_(windowSize), plan_(std::make_unique<Plan>()) {
  plan_->fft.reset(kiss_fftr_alloc(windowSize, 0, nullptr, nullptr));
  plan_->input.assign(static_cast<std::size_t>(windowSize) * Lanes, 0.0f);
  // Four real parts, then four imaginary, for each bin: a window of 1024 has 513 bins, so 4104
  // floats.
  plan_->output.assign(static_cast<std::size_t>(Bins()) * 2 * Lanes, 0.0f);
  plan_->lane.assign(static_cast<std::size_t>(windowSize), 0.0f);
  plan_->spectrum.assign(static_cast<std::size_t>(Bins()), kiss_fft_cpx{});
}

float* FourSpectra::Input() { return plan_->input.data(); }
const float* FourSpectra::Output() const { return plan_->output.data(); }

void FourSpectra::Transform() {
  Plan& p = *plan_;
  for (int l = 0; l < Lanes; ++l) {
    for (int i = 0; i < windowSize_; ++i) p.lane[i] = p.input[static_cast<std::size_t>(i) * Lanes + l];
    kiss_fftr(p.fft.get(), p.lane.data(), p.spectrum.data());
    for (int k = 0; k < Bins(); ++k) {
      // Bin 3 of lane 1 goes to output[25], its imaginary part to output[29].
      p.output[static_cast<std::size_t>(k) * 2 * Lanes + l] = p.spectrum[k].r;
      p.output[static_cast<std::size_t>(k) * 2 * Lanes + Lanes + l] = p.spectrum[k].i;
    }
  }
}
#endif

// Defaulted here because unique_ptr can delete a Plan only where its type is complete.
FourSpectra::~FourSpectra() = default;
bool FourSpectra::Ok() const { return plan_->fft != nullptr; }

#pragma once
#include <memory>
#include <vector>

// The spectra of four windows of real samples in one transform (the FFT
// works on four lanes at once where it is built for it). Both sides are
// lane-interleaved: sample i of window l is Input()[i * 4 + l]; after
// Transform(), bin k of window l is Output()[k * 8 + l] (real part) and
// Output()[k * 8 + 4 + l] (imaginary part).
class FourSpectra {
 public:
  static constexpr int Lanes = 4;
  explicit FourSpectra(int windowSize);  // even
  ~FourSpectra();
  FourSpectra(const FourSpectra&) = delete;
  FourSpectra& operator=(const FourSpectra&) = delete;

  bool Ok() const;  // false when the transform could not be set up
  int Bins() const { return windowSize_ / 2 + 1; }
  float* Input();
  void Transform();
  const float* Output() const;

 private:
  struct Plan;
  int windowSize_;
  std::unique_ptr<Plan> plan_;
};

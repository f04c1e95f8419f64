#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "onsets/four_spectra.h"

// Each lane is its own transform: a sine of bin 8·(l + 1) in lane l shows
// up there alone, with its full height, whatever the other lanes hold.
TEST(FourSpectra, EachLaneHoldsItsOwnWindowsSpectrum) {
  constexpr int Size = 256;
  constexpr int Lanes = FourSpectra::Lanes;
  FourSpectra spectra(Size);
  ASSERT_TRUE(spectra.Ok());
  ASSERT_EQ(spectra.Bins(), Size / 2 + 1);
  for (int i = 0; i < Size; ++i)
    for (int l = 0; l < Lanes; ++l)
      spectra.Input()[i * Lanes + l] = static_cast<float>(std::cos(2 * std::numbers::pi * 8 * (l + 1) * i / Size));
  spectra.Transform();
  for (int l = 0; l < Lanes; ++l) {
    SCOPED_TRACE(l);
    for (int k = 0; k < spectra.Bins(); ++k) {
      const float re = spectra.Output()[k * 2 * Lanes + l];
      const float im = spectra.Output()[k * 2 * Lanes + Lanes + l];
      const double expected = k == 8 * (l + 1) ? Size / 2.0 : 0.0;
      EXPECT_NEAR(std::hypot(re, im), expected, 1e-3) << "bin " << k;
    }
  }
}

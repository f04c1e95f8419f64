#pragma once
#include <cstdint>
#include <vector>

#include "onsets/spectral_flux.h"

// The onsets of a flux curve at sensitivity `delta` (on the curve's 0..1
// scale): the local peaks that stand `delta` above the local mean, no two
// closer than 30 ms. As frame positions of the sound, ascending.
std::vector<std::int64_t> PickOnsets(const FluxCurve& curve, double delta);

#pragma once
#include <cstdint>
#include <vector>

#include "onsets/spectral_flux.h"

// The onsets of a flux curve at sensitivity `delta` (on the curve's 0..1
// scale): the local peaks that stand `delta` above the local mean, no two
// closer than 30 ms, each placed where its rise begins (RefineOnsetFrame).
// As frame positions of the sound, ascending.
std::vector<std::int64_t> PickOnsets(const FluxCurve& curve, double delta);

// A flux peak knows its onset to a hop (5.8 ms at 44.1 kHz); the envelopes
// place it to a block. In the 30 ms before the peak and 8 ms after it, the
// rise into the loudest block is followed back to where it began (the level
// a fifth of the way up from the quietest block, the attack a tenth); the
// earlier of the two, less 2 ms so that a cut there keeps the whole attack.
// The peak's own frame when neither envelope doubles.
double RefineOnsetFrame(const FluxCurve& curve, double peakFrame);

#pragma once
#include <cstdint>
#include <vector>

#include "onsets/spectral_flux.h"

// An onset frame lies this much before the attack's rise: a cut there keeps
// the whole attack.
constexpr double OnsetLeadSeconds = 0.002;

// How far a peak must stand above its surroundings: LocalRatio times their
// mean (100 ms before to 70 ms after, each counting at most as much as the
// peak), plus a delta: the ripple of a held note grows with its level.
constexpr double LocalRatio = 1.6;

// The onsets of a flux curve at sensitivity `delta` (on the curve's 0..1
// scale): the local peaks above LocalRatio × their surroundings + `delta`, no two
// closer than 40 ms; strokes spread over 40 ms (a flam, a strum) give one
// onset, at the first that stands out. Each is placed where its rise begins
// (RefineOnsetFrame). Where the flux found nothing, a clear change of the
// pitch classes sounding (the curve's `shape`) is an onset too: a legato
// note rising too slowly to stand out. As frame positions of the sound,
// ascending.
std::vector<std::int64_t> PickOnsets(const FluxCurve& curve, double delta);

// The curve's own level of novelty: its median where the sound is not silent.
double NoveltyLevel(const FluxCurve& curve);
// The delta that fits the song: AutoLevelShare of its novelty level (within
// AutoDeltaLowest..AutoDeltaHighest), times `factor` (1 is the default; the
// F and G keys step it). Below 3 % of the loudest onset's novelty lie the
// ripples of a lone held note, not hits.
constexpr double AutoLevelShare = 0.5;
constexpr double AutoDeltaLowest = 0.03;
constexpr double AutoDeltaHighest = 0.08;
double AutoDelta(const FluxCurve& curve, double factor);

// A flux peak knows its onset to a hop (5.8 ms at 44.1 kHz); the envelopes
// place it to a block. In the 30 ms before the peak and 8 ms after it, the
// rise into the loudest block is followed back to where it began (the level
// a fifth of the way up from the quietest block, the attack a tenth); the
// earlier of the two, less 2 ms so that a cut there keeps the whole attack.
// The peak's own frame when neither envelope doubles.
double RefineOnsetFrame(const FluxCurve& curve, double peakFrame);

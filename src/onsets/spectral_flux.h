#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "sound/sound_clip.h"

// How much the sound's spectrum grows from one moment to the next: one value
// per hop, high where a hit begins.
struct FluxCurve {
  static constexpr int Window = 1024;  // frames per spectrum
  static constexpr int Hop = 256;      // frames between spectra
  std::int32_t sampleRate = 0;
  // values[n] belongs to the window centred on frame n × Hop; scaled so that
  // the highest value is 1 (all 0 for silence).
  std::vector<float> values;
  // How far the pitch classes sounding (the chroma of the bands from 1 to
  // 5 kHz) differ over the ShapeSpanSeconds before hop n and after it: 0 to
  // 2, high where a note changes even when it rises too slowly for `values`
  // (a legato string); 0 where either side is mostly silent.
  static constexpr double ShapeSpanSeconds = 0.150;
  std::vector<float> shape;
  // Where within a hop a hit starts: the level of the mono mix over each
  // block of EnvelopeBlock frames (its peak, falling by at most 1/e in 50 ms),
  // and the same of its first difference (falling in 20 ms), which rises
  // with an attack's clicks even over a loud low tone.
  static constexpr int EnvelopeBlock = 32;
  std::vector<float> envelope;
  std::vector<float> attackEnvelope;
};

// Over the mean of the channels: Hann-windowed spectra in bands a
// twenty-fourth of an octave wide, log(1 + 10000·mean |X|) (|X| = 1 for a
// full-scale sine); each band's growth against the loudest of it and its two
// neighbours two hops back (vibrato does not count), summed in four regions
// (below 250 Hz, to 2 kHz, to 6 kHz, above), each weighed by the inverse
// square root of its median over the sound. `hopsDone` (may be null) counts
// the hops computed so far; `stop` (may be null) ends the work early with an
// empty curve.
FluxCurve ComputeSpectralFlux(const SoundClip& sound, std::atomic<std::int64_t>* hopsDone = nullptr,
                              const std::atomic<bool>* stop = nullptr);

// Hops of the curve a sound of `frames` frames has.
std::int64_t FluxHopCount(std::int64_t frames);

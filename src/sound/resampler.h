#pragma once
#include <cstdint>
#include <vector>

// Interleaved 16-bit samples of `channels` channels from `fromRate` to
// `toRate` with libsoxr at its very high quality (linear phase), rounded to
// 16 bits (clamped, no dither, so the same samples give the same result):
// round(frames × toRate ÷ fromRate) frames, the filter's delay taken out.
// `out` is refilled (its capacity kept); the samples as they are when the
// rates are equal; empty when a rate or the channel count is 0 or below,
// when the output would not fit ResampledFits (checked before anything is
// allocated) or the resampler fails. Each thread keeps its last resampler,
// cleared between calls (which designs its filter again); nothing is
// designed when the output has no frames.
void ResampleSixteenBit(const std::vector<std::int16_t>& samples, int channels, int fromRate, int toRate,
                        std::vector<std::int16_t>& out);

// Whether `frames` frames resampled from `fromRate` to `toRate` stay within
// what a 16-bit WAV file can count (2^31 - 1 bytes with its 44-byte header):
// a 1 Hz header exported at 44.1 kHz would otherwise ask for gigabytes.
bool ResampledFits(std::size_t frames, int channels, int fromRate, int toRate);

// The same, into a new vector.
std::vector<std::int16_t> ResampleSixteenBit(const std::vector<std::int16_t>& samples, int channels, int fromRate,
                                             int toRate);

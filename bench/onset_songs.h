#pragma once
#include <string>

// The harder songs into DIR: hard_*.mid and hard_*.probe.mid (for
// fluidsynth; WriteRenderedTruth then writes their truth) and hard_kit.wav,
// hard_hats.wav mixed from the drum samples in the two folders (44.1 and
// 48 kHz WAVs), each with .onsets, .grid (BPM × 100, shift, rate), .lines16
// and .lines192 (the markers placed by hand). 0 when all were written.
int MakeHardSongs(const std::string& dir, const std::string& samples44, const std::string& samples48);
// The truth of a rendered song (BASE.notes) once BASE.probe.wav, its notes
// rendered one by one, tells where each rises after its note-on.
int WriteRenderedTruth(const std::string& base);
// Noise under a render, in place.
int MakeWet(const std::string& wav, double leadSeconds);

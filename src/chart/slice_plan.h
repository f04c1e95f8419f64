#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "chart/sound_document.h"
#include "chart/wav_numbering.h"
#include "slicing/slice_frames.h"
#include "sound/sound_clip.h"

// One slice as everything made of it sees it: the clipboard text, the
// chart, the slice files, the terminal.
struct PlannedSlice {
  std::int32_t tick = 0;  // where its note goes, 192 per measure (0 for the first)
  SliceFrames frames;     // the frames of the sound it covers
  std::int32_t wavNumber = 0;
  std::string fileName;  // its file, the sound's path with "_NNN.<ext>"
  // The slice whose number and file its note plays: itself, or an equal
  // slice before it (by its place in the plan of its own stem, which may be
  // a stem before this one).
  std::int32_t sharedSlice = 0;
  std::int32_t sharedNumber = 0;  // that slice's number
  std::string sharedFile;         // and its file: `fileName` unless it shares
};

// The slices of one sound's document, numbered, computed once per use.
struct SlicePlan {
  std::string soundPath;
  std::int32_t bpm100 = 12000;  // the document's BPM × 100
  std::int32_t shift = 0;       // and its shift, in quarter ticks
  std::int32_t lengthTicks = 0;  // the sound's length at that BPM
  WavNumbering numbering;
  std::int32_t firstNumber = 1;  // the first slice's
  std::vector<PlannedSlice> slices;

  // The last slice's own number; 0 without slices.
  std::int32_t LastNumber() const { return slices.empty() ? 0 : slices.back().wavNumber; }
};

// "<sound path without its last four characters>_NNN.wav" (or another
// extension), numbered from 000.
std::string SliceFileName(const std::string& soundPath, int number, const char* extension = "wav");

// The sound's length in ticks at BPM × 100, in 64-bit steps that truncate in
// the fixed order; a sound under 125 frames truncates once, at the end.
// The rate, bits and channels must not be 0.
std::int32_t LengthInTicks(const SoundClip& sound, std::int32_t bpm100);

// What an editor's frame would make of a document read from a save file or
// given on a command line: the BPM normalised and marker 0 set.
// Returns the sound's length in ticks at that BPM.
std::int32_t SettleDocument(SoundDocument& document, const SoundClip& sound);

// The slices of `document` over `sound`: a boundary at each marker from
// tick 1 up to `lengthTicks` or the end of the marker array, the last slice
// to the sound's end; numbered from `firstNumber` by the document's rule.
SlicePlan PlanSlices(const SoundDocument& document, const SoundClip& sound, std::int32_t lengthTicks,
                     std::int32_t firstNumber);

// Sharing found by a duplicate finder: for each slice, the place of the
// slice whose number and file it takes (its own when none; a place not
// before it counts as its own).
void ShareSlices(SlicePlan& plan, const std::vector<std::int32_t>& shares);

// The first number of one sound's slices: its start number alone, or the
// number after the stem before it.
std::int32_t FirstNumberOf(const SoundDocument& document, const SlicePlan* previous);

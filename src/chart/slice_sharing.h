#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/duplicate_slices.h"
#include "slicing/slice_frames.h"
#include "sound/sound_clip.h"

// Makes every slice of `sound` as the export makes its WAV bytes (fade-in,
// tail, silence cut) and adds them to `finder` in order: for each slice the
// number DuplicateFinder::Add gives (numbers count on across the sounds
// added to one finder, so the stems of a chart can share). `finder` must
// keep copies: each slice's bytes last only until the next is made.
std::vector<std::int32_t> AddSlicesOf(DuplicateFinder& finder, std::shared_ptr<const SoundClip> sound,
                                      std::vector<SliceFrames> slices, std::int32_t tailMs, std::int32_t silenceDb);

// One duplicate finder over the slices of several sounds in order (the
// stems of a chart), with the file of each slice given to it, so that a
// slice can take the file of a slice of a sound before.
struct SharingAcross {
  DuplicateFinder finder{true};
  std::vector<std::string> files;  // by the finder's numbers
};

// For each slice of one sound, the index of the slice it shares with (its own when none).
std::vector<std::int32_t> SharedSlicesOf(std::shared_ptr<const SoundClip> sound, std::vector<SliceFrames> slices,
                                         std::int32_t tailMs, std::int32_t silenceDb);

// How many of the slices keep their own number: the files written.
std::int32_t DistinctSlices(const std::vector<std::int32_t>& shares);

#pragma once
#include <cstdint>
#include <memory>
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

// For each slice of one sound, the index of the slice it shares with (its own when none).
std::vector<std::int32_t> SharedSlicesOf(std::shared_ptr<const SoundClip> sound, std::vector<SliceFrames> slices,
                                         std::int32_t tailMs, std::int32_t silenceDb);

// How many of the slices keep their own number: the files written.
std::int32_t DistinctSlices(const std::vector<std::int32_t>& shares);

#include "chart/slice_sharing.h"

#include <utility>

#include "slicing/slice_bytes_ahead.h"

std::vector<std::int32_t> AddSlicesOf(DuplicateFinder& finder, std::shared_ptr<const SoundClip> sound,
                                      std::vector<SliceFrames> slices, std::int32_t tailMs, std::int32_t silenceDb) {
  const int count = static_cast<int>(slices.size());
  // The bytes are made on other threads while the finder reads the last ones.
  SliceBytesAhead bytesAhead(std::move(sound), std::move(slices), tailMs, silenceDb);
  std::vector<std::int32_t> shares;
  shares.reserve(static_cast<std::size_t>(count));
  for (int number = 0; number < count; ++number) shares.push_back(finder.Add(WavSliceSamples(bytesAhead.Take(number))));
  return shares;
}

std::vector<std::int32_t> SharedSlicesOf(std::shared_ptr<const SoundClip> sound, std::vector<SliceFrames> slices,
                                         std::int32_t tailMs, std::int32_t silenceDb) {
  // Take's bytes last only until the next slice: the finder keeps its own copies.
  DuplicateFinder finder(true);
  return AddSlicesOf(finder, std::move(sound), std::move(slices), tailMs, silenceDb);
}

std::int32_t DistinctSlices(const std::vector<std::int32_t>& shares) {
  std::int32_t distinct = 0;
  for (std::size_t k = 0; k < shares.size(); ++k) distinct += shares[k] == static_cast<std::int32_t>(k);
  return distinct;
}

#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

// The samples of one finished slice as its WAV file holds them (after the
// fade-in, the tail and the silence cut): interleaved, little-endian, 16-bit
// signed or 8-bit unsigned. A view: the bytes belong to the caller.
struct SliceSamples {
  std::int32_t channels = 0;
  std::int32_t bytesPerSample = 2;  // 2 (16-bit) or 1 (8-bit)
  std::int64_t frames = 0;
  const std::uint8_t* data = nullptr;  // frames × channels × bytesPerSample bytes
};

// The samples of the WAV bytes the slicing makes (the 44-byte PCM header,
// 8 or 16 bits); nothing for any other bytes. A view into `wavBytes`.
std::optional<SliceSamples> WavSliceSamples(const std::vector<std::uint8_t>& wavBytes);

// What is kept of a slice to rule out partners without reading it.
struct SliceSignature {
  std::int64_t limit = 0;            // the highest difference energy that still shares: energy ÷ 10⁵
  double root = 0;                   // √energy
  std::vector<double> envelope;      // √energy of each block of 1024 samples
  std::vector<std::int32_t> probes;  // 32 samples spread evenly over the slice
};

// Finds slices that sound the same, so that they can share one WAV number
// and one file. A slice's energy is the sum of the squares of all its
// samples over all channels (its RMS over all channels, squared, times the
// samples); 8-bit samples count as their 16-bit value (256 × (byte − 128)).
// Slice b shares with an earlier slice a when both have the same channels,
// frames and sample size, and the energy of their sample-by-sample
// difference is at most a's energy × 10⁻⁵: the difference lies at least
// 50 dB below a's level. So an all-zero slice shares only with an all-zero
// slice of its length. A slice shares with the first earlier slice near it
// among those that keep their own number (never with one that shares
// itself), so each shared number names a slice that is written.
//
// Slices are bucketed by size and, inside a bucket, looked up by energy (two
// slices whose energies differ by more than the limit allows cannot share);
// the energy envelope and a few probed samples bound the difference's energy
// from below and rule out almost every other candidate before a full
// comparison, which starts at the last block (slices of one sound mostly
// differ in the tail) and stops as soon as the difference passes the limit.
class DuplicateFinder {
 public:
  // `keepCopies`: Add copies the samples of each slice that keeps its own
  // number (for a caller that reuses its buffers); else they must outlive
  // the finder.
  explicit DuplicateFinder(bool keepCopies = false) : keepCopies_(keepCopies) {}

  // The next slice (numbered from 0 in the order added, across every sound
  // added): the number of the slice it shares with, its own when none.
  // A slice without samples (nothing) keeps its own number and no later
  // slice shares with it.
  std::int32_t Add(const std::optional<SliceSamples>& slice);

  // Slices added so far.
  std::int32_t Count() const { return count_; }

 private:
  struct Kept {
    std::int32_t number = 0;
    SliceSamples samples;
    std::vector<std::uint8_t> copy;  // the samples' bytes when keepCopies
    SliceSignature signature;
  };

  bool keepCopies_;
  std::int32_t count_ = 0;
  std::vector<Kept> kept_;
  // Size key -> the kept slices of that size by the root of their energy (indices into kept_).
  std::unordered_map<std::uint64_t, std::multimap<double, std::size_t>> buckets_;
};

// For each slice, the index of the slice it shares with (its own when none),
// as DuplicateFinder decides it over the list in order, read on every core.
// The slices may come from several sounds (the stems of one chart).
std::vector<std::int32_t> FindSharedSlices(const std::vector<SliceSamples>& slices);

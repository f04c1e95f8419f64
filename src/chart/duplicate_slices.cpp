#include "chart/duplicate_slices.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::int64_t LevelRatio = 100000;  // 50 dB as a ratio of energies
constexpr std::int64_t ProbeCount = 32;
constexpr std::int64_t BlockSamples = 4096;  // the full comparison checks its limit this often
constexpr std::size_t WavHeaderSize = 44;

std::uint32_t LittleEndian16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t LittleEndian32(const std::uint8_t* p) { return LittleEndian16(p) | (LittleEndian16(p + 2) << 16); }

std::int64_t SampleCount(const SliceSamples& slice) { return slice.frames * slice.channels; }
std::size_t ByteCount(const SliceSamples& slice) {
  return static_cast<std::size_t>(SampleCount(slice) * slice.bytesPerSample);
}

std::int32_t SampleAt(const SliceSamples& slice, std::int64_t i) {
  if (slice.bytesPerSample == 1) return (static_cast<std::int32_t>(slice.data[i]) - 128) * 256;
  return static_cast<std::int16_t>(LittleEndian16(slice.data + 2 * i));
}

// Samples [from, to) of a 16-bit slice, read as the host holds them when it
// is little-endian (the compiler then vectorises the loops below).
template <typename Body>
void ForEachSixteenBit(const std::uint8_t* data, std::int64_t from, std::int64_t to, Body body) {
  for (std::int64_t i = from; i < to; ++i) {
    std::int16_t value;
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(&value, data + 2 * i, 2);
    else
      value = static_cast<std::int16_t>(LittleEndian16(data + 2 * i));
    body(i, static_cast<std::int32_t>(value));
  }
}

std::int64_t Energy(const SliceSamples& slice) {
  std::int64_t energy = 0;
  const std::int64_t samples = SampleCount(slice);
  if (slice.bytesPerSample == 2) {
    ForEachSixteenBit(slice.data, 0, samples, [&](std::int64_t, std::int32_t v) { energy += std::int64_t{v * v}; });
  } else {
    for (std::int64_t i = 0; i < samples; ++i) energy += std::int64_t{SampleAt(slice, i)} * SampleAt(slice, i);
  }
  return energy;
}

// Samples at the same places of every slice of one size.
std::vector<std::int32_t> Probes(const SliceSamples& slice) {
  const std::int64_t samples = SampleCount(slice);
  const std::int64_t count = std::min(samples, ProbeCount);
  std::vector<std::int32_t> probes(static_cast<std::size_t>(count));
  for (std::int64_t k = 0; k < count; ++k) probes[k] = SampleAt(slice, (2 * k + 1) * samples / (2 * count));
  return probes;
}

std::uint64_t SizeKey(const SliceSamples& slice) {
  return (static_cast<std::uint64_t>(slice.frames) << 16) ^ (static_cast<std::uint64_t>(slice.channels) << 2) ^
         static_cast<std::uint64_t>(slice.bytesPerSample);
}

bool SameSize(const SliceSamples& a, const SliceSamples& b) {
  return a.frames == b.frames && a.channels == b.channels && a.bytesPerSample == b.bytesPerSample;
}

// The difference's energy is at most `limit`, summed block by block so that
// a slice far off is left after its first block.
bool DifferenceWithin(const SliceSamples& a, const SliceSamples& b, std::int64_t limit) {
  const std::int64_t samples = SampleCount(a);
  std::int64_t sum = 0;
  for (std::int64_t from = 0; from < samples; from += BlockSamples) {
    const std::int64_t to = std::min(samples, from + BlockSamples);
    const std::size_t offset = static_cast<std::size_t>(from * a.bytesPerSample);
    const std::size_t length = static_cast<std::size_t>((to - from) * a.bytesPerSample);
    if (std::memcmp(a.data + offset, b.data + offset, length) == 0) continue;
    if (a.bytesPerSample == 2) {
      ForEachSixteenBit(a.data, from, to, [&](std::int64_t i, std::int32_t v) {
        std::int16_t w;
        if constexpr (std::endian::native == std::endian::little)
          std::memcpy(&w, b.data + 2 * i, 2);
        else
          w = static_cast<std::int16_t>(LittleEndian16(b.data + 2 * i));
        const std::int64_t d = v - w;
        sum += d * d;
      });
    } else {
      for (std::int64_t i = from; i < to; ++i) {
        const std::int64_t d = SampleAt(a, i) - SampleAt(b, i);
        sum += d * d;
      }
    }
    if (sum > limit) return false;
  }
  return true;
}

}  // namespace

std::optional<SliceSamples> WavSliceSamples(const std::vector<std::uint8_t>& wavBytes) {
  if (wavBytes.size() < WavHeaderSize) return std::nullopt;
  const std::uint8_t* header = wavBytes.data();
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVEfmt ", 8) != 0 ||
      std::memcmp(header + 36, "data", 4) != 0 || LittleEndian16(header + 20) != 1)
    return std::nullopt;
  SliceSamples slice;
  slice.channels = static_cast<std::int32_t>(LittleEndian16(header + 22));
  const std::uint32_t bits = LittleEndian16(header + 34);
  if (slice.channels <= 0 || (bits != 8 && bits != 16)) return std::nullopt;
  slice.bytesPerSample = static_cast<std::int32_t>(bits / 8);
  const std::size_t dataLength = std::min<std::size_t>(LittleEndian32(header + 40), wavBytes.size() - WavHeaderSize);
  slice.frames = static_cast<std::int64_t>(dataLength / static_cast<std::size_t>(slice.channels * slice.bytesPerSample));
  slice.data = header + WavHeaderSize;
  return slice;
}

bool DuplicateFinder::Near(const Kept& kept, const SliceSamples& slice, const std::vector<std::int32_t>& probes) const {
  if (!SameSize(kept.samples, slice)) return false;
  // The probed samples' share of the difference alone may pass the limit.
  std::int64_t bound = 0;
  for (std::size_t k = 0; k < probes.size(); ++k) {
    const std::int64_t d = kept.probes[k] - probes[k];
    bound += d * d;
    if (bound > kept.limit) return false;
  }
  return DifferenceWithin(kept.samples, slice, kept.limit);
}

std::int32_t DuplicateFinder::Add(const std::optional<SliceSamples>& slice) {
  const std::int32_t number = count_++;
  if (!slice || slice->channels <= 0 || (slice->bytesPerSample != 1 && slice->bytesPerSample != 2) ||
      slice->frames < 0 || (slice->frames > 0 && slice->data == nullptr))
    return number;
  const std::vector<std::int32_t> probes = Probes(*slice);
  std::vector<std::size_t>& bucket = buckets_[SizeKey(*slice)];
  for (const std::size_t index : bucket)
    if (Near(kept_[index], *slice, probes)) return kept_[index].number;

  Kept kept;
  kept.number = number;
  kept.samples = *slice;
  if (keepCopies_) {
    kept.copy.assign(slice->data, slice->data + ByteCount(*slice));
    kept.samples.data = kept.copy.data();  // a moved vector keeps its buffer
  }
  kept.limit = Energy(*slice) / LevelRatio;
  kept.probes = probes;
  bucket.push_back(kept_.size());
  kept_.push_back(std::move(kept));
  return number;
}

std::vector<std::int32_t> FindSharedSlices(const std::vector<SliceSamples>& slices) {
  DuplicateFinder finder;
  std::vector<std::int32_t> shares;
  shares.reserve(slices.size());
  for (const SliceSamples& slice : slices) shares.push_back(finder.Add(slice));
  return shares;
}

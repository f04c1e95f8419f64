#include "chart/duplicate_slices.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

constexpr std::int64_t LevelRatio = 100000;  // 50 dB as a ratio of energies
constexpr std::int64_t ProbeCount = 32;
constexpr std::int64_t BlockSamples = 4096;  // the full comparison checks its limit this often
constexpr std::int64_t EnvelopeSamples = 1024;  // the energy envelope's step
// The energy band of a slice's possible partners: |√Ea − √Eb| ≤ √(Ea × 10⁻⁵).
const double BandRatio = 1.0 / std::sqrt(static_cast<double>(LevelRatio));
constexpr double Slack = 1e-9;  // rounding room, so that no bound in doubles rules out a partner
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

// The energy of each block of EnvelopeSamples samples (the last one shorter).
std::vector<std::int64_t> BlockEnergies(const SliceSamples& slice) {
  const std::int64_t samples = SampleCount(slice);
  std::vector<std::int64_t> energies(static_cast<std::size_t>((samples + EnvelopeSamples - 1) / EnvelopeSamples), 0);
  for (std::size_t block = 0; block < energies.size(); ++block) {
    const std::int64_t from = static_cast<std::int64_t>(block) * EnvelopeSamples;
    const std::int64_t to = std::min(samples, from + EnvelopeSamples);
    std::int64_t energy = 0;
    if (slice.bytesPerSample == 2) {
      ForEachSixteenBit(slice.data, from, to, [&](std::int64_t, std::int32_t v) { energy += std::int64_t{v * v}; });
    } else {
      for (std::int64_t i = from; i < to; ++i) energy += std::int64_t{SampleAt(slice, i)} * SampleAt(slice, i);
    }
    energies[block] = energy;
  }
  return energies;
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
// a slice far off is left after its first block. The last block goes first:
// slices of one sound that differ mostly differ in the tail, which reads past
// the cut into what follows.
bool DifferenceWithin(const SliceSamples& a, const SliceSamples& b, std::int64_t limit) {
  const std::int64_t samples = SampleCount(a);
  const std::int64_t blocks = (samples + BlockSamples - 1) / BlockSamples;
  std::int64_t sum = 0;
  for (std::int64_t n = 0; n < blocks; ++n) {
    const std::int64_t block = n == 0 ? blocks - 1 : n - 1;
    const std::int64_t from = block * BlockSamples;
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

namespace {

bool Usable(const SliceSamples& slice) {
  return slice.channels > 0 && (slice.bytesPerSample == 1 || slice.bytesPerSample == 2) && slice.frames >= 0 &&
         (slice.frames == 0 || slice.data != nullptr);
}

// The probed samples' share of the difference alone may pass the limit.
bool ProbesWithin(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b, std::int64_t limit) {
  std::int64_t bound = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const std::int64_t d = a[k] - b[k];
    bound += d * d;
    if (bound > limit) return false;
  }
  return true;
}

SliceSignature SignatureOf(const SliceSamples& slice) {
  SliceSignature signature;
  std::int64_t energy = 0;
  for (const std::int64_t block : BlockEnergies(slice)) {
    energy += block;
    signature.envelope.push_back(std::sqrt(static_cast<double>(block)));
  }
  signature.limit = energy / LevelRatio;
  signature.root = std::sqrt(static_cast<double>(energy));
  signature.probes = Probes(slice);
  return signature;
}

// No bound of the signatures rules out that a slice of `b` shares with the
// kept slice of `a` (of the same size). Per block, the difference of the
// roots of the energies is at most the root of the difference's energy there
// (the triangle inequality), and the probes are part of the difference.
bool Allowed(const SliceSignature& a, const SliceSignature& b) {
  const double limit = static_cast<double>(a.limit) * (1 + Slack) + 1;
  double bound = 0;
  for (std::size_t block = 0; block < a.envelope.size(); ++block) {
    const double d = a.envelope[block] - b.envelope[block];
    bound += d * d;
    if (bound > limit) return false;
  }
  return ProbesWithin(a.probes, b.probes, a.limit);
}

// The kept slices of `shelf` (by the root of their energy) whose energy lies
// close enough to `root` to share, in the order they were kept: a kept root r
// allows only |r − root| ≤ r × 10^-2.5.
std::vector<std::size_t> InBand(const std::multimap<double, std::size_t>& shelf, double root) {
  const double low = root / (1 + BandRatio) * (1 - Slack) - Slack;
  const double high = root / (1 - BandRatio) * (1 + Slack) + Slack;
  std::vector<std::size_t> band;
  for (auto at = shelf.lower_bound(low); at != shelf.end() && at->first <= high; ++at) band.push_back(at->second);
  std::sort(band.begin(), band.end());
  return band;
}

}  // namespace

std::int32_t DuplicateFinder::Add(const std::optional<SliceSamples>& slice) {
  const std::int32_t number = count_++;
  if (!slice || !Usable(*slice)) return number;
  SliceSignature signature = SignatureOf(*slice);
  std::multimap<double, std::size_t>& shelf = buckets_[SizeKey(*slice)];
  for (const std::size_t index : InBand(shelf, signature.root)) {
    const Kept& kept = kept_[index];
    if (SameSize(kept.samples, *slice) && Allowed(kept.signature, signature) &&
        DifferenceWithin(kept.samples, *slice, kept.signature.limit))
      return kept.number;
  }

  Kept kept;
  kept.number = number;
  kept.samples = *slice;
  if (keepCopies_) {
    kept.copy.assign(slice->data, slice->data + ByteCount(*slice));
    kept.samples.data = kept.copy.data();  // a moved vector keeps its buffer
  }
  kept.signature = std::move(signature);
  shelf.emplace(kept.signature.root, kept_.size());
  kept_.push_back(std::move(kept));
  return number;
}

namespace {

// Runs body(k) for k in [0, count) on up to `threads` threads.
template <typename Body>
void InParallel(std::size_t count, unsigned threads, Body body) {
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count / 8 + 1)));
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t k = next++; k < count; k = next++) body(k);
  };
  std::vector<std::thread> others;
  try {
    for (unsigned t = 1; t < threads; ++t) others.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads: the ones started and this one share the work.
  }
  work();
  for (std::thread& other : others) other.join();
}

}  // namespace

// The finder's answer, with the reading spread over the cores. Every slice's
// signature comes first, side by side. Then rounds: in order, each slice is
// taken to share with the first kept slice its signature allows, and the
// pairs not yet compared are compared in full, side by side (a few further
// candidates of each slice with them); a refuted pair sends its slice on to
// the next candidate in the next round. A round that compares nothing new
// has the answer DuplicateFinder gives. After a few rounds the rest is done
// one slice after the other, with what the rounds found.
std::vector<std::int32_t> FindSharedSlices(const std::vector<SliceSamples>& slices) {
  constexpr int Rounds = 4;
  constexpr int CandidatesPerRound = 4;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<SliceSignature> signatures(slices.size());
  std::vector<char> usable(slices.size(), 0);
  InParallel(slices.size(), threads, [&](std::size_t k) {
    usable[k] = Usable(slices[k]);
    if (usable[k]) signatures[k] = SignatureOf(slices[k]);
  });
  const auto pairKey = [](std::size_t kept, std::size_t k) { return (std::uint64_t{kept} << 32) | k; };

  std::unordered_map<std::uint64_t, bool> verdicts;  // (kept, slice) -> near
  std::vector<std::int32_t> shares(slices.size());
  for (int round = 0;; ++round) {
    const bool last = round == Rounds;
    std::unordered_map<std::uint64_t, std::multimap<double, std::size_t>> buckets;  // size key -> kept slices
    std::vector<std::uint64_t> pending;
    for (std::size_t k = 0; k < slices.size(); ++k) {
      shares[k] = static_cast<std::int32_t>(k);
      if (!usable[k]) continue;
      std::multimap<double, std::size_t>& shelf = buckets[SizeKey(slices[k])];
      int asked = 0;
      bool decided = false;
      for (const std::size_t kept : InBand(shelf, signatures[k].root)) {
        if (!SameSize(slices[kept], slices[k]) || !Allowed(signatures[kept], signatures[k])) continue;
        const auto verdict = verdicts.find(pairKey(kept, k));
        bool near = false;
        if (verdict != verdicts.end()) {
          near = verdict->second;
        } else if (last) {
          near = DifferenceWithin(slices[kept], slices[k], signatures[kept].limit);
          verdicts.emplace(pairKey(kept, k), near);
        } else {
          // Taken to share for now; the next candidates are compared beside it.
          pending.push_back(pairKey(kept, k));
          if (asked++ == 0) shares[k] = static_cast<std::int32_t>(kept);
          decided = true;
          if (asked == CandidatesPerRound) break;
          continue;
        }
        if (near && !decided) {
          shares[k] = static_cast<std::int32_t>(kept);
          decided = true;
        }
        if (decided) break;
      }
      if (!decided) shelf.emplace(signatures[k].root, k);
    }
    if (pending.empty()) return shares;
    std::vector<char> near(pending.size(), 0);
    InParallel(pending.size(), threads, [&](std::size_t p) {
      const std::size_t kept = static_cast<std::size_t>(pending[p] >> 32);
      const std::size_t k = static_cast<std::size_t>(pending[p] & 0xFFFFFFFFu);
      near[p] = DifferenceWithin(slices[kept], slices[k], signatures[kept].limit);
    });
    for (std::size_t p = 0; p < pending.size(); ++p) verdicts.emplace(pending[p], near[p] != 0);
  }
}

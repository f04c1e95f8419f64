#include "chart/slice_sharing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::int64_t Step = 4410;  // frames from one hit to the next
constexpr std::int64_t HitAt = 500;  // the hit's first frame in its slot

// One hit per slot of `Step` frames, 500 frames into it (a 10 ms tail past
// the slot's end reads only silence): kind 1 and 2 are two decaying tones,
// kind 3 is kind 1 with a click after it.
std::shared_ptr<const SoundClip> HitsSound(const std::vector<int>& kinds) {
  SoundClip clip = MakeEmptySound(44100, Step * static_cast<std::int64_t>(kinds.size()), 16, 2);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const double pitch = kinds[k] == 2 ? 0.11 : 0.05;
    for (std::int64_t f = 0; f < 2000; ++f)
      for (int c = 0; c < 2; ++c)
        clip.entries[clip.EntryIndex(static_cast<std::int64_t>(k) * Step + HitAt + f, c)] =
            static_cast<std::int32_t>(20000.0 * std::exp(-f / 400.0) * std::sin(pitch * static_cast<double>(f)));
    if (kinds[k] == 3) clip.entries[clip.EntryIndex(static_cast<std::int64_t>(k) * Step + 3000, 0)] = 20000;
  }
  return std::make_shared<const SoundClip>(std::move(clip));
}

std::vector<SliceFrames> EveryStep(std::size_t count) {
  std::vector<SliceFrames> slices;
  for (std::size_t k = 0; k < count; ++k)
    slices.push_back({static_cast<std::int32_t>(k * Step), static_cast<std::int32_t>((k + 1) * Step)});
  return slices;
}

TEST(SliceSharing, RepeatedHitsShareTheFirstOnesNumber) {
  const std::vector<int> kinds = {1, 2, 1, 3, 1, 2};
  for (const std::int32_t silenceDb : {0, -48}) {
    const std::vector<std::int32_t> shares = SharedSlicesOf(HitsSound(kinds), EveryStep(kinds.size()), 10, silenceDb);
    EXPECT_EQ(shares, (std::vector<std::int32_t>{0, 1, 0, 3, 0, 1})) << silenceDb;
    EXPECT_EQ(DistinctSlices(shares), 3);
  }
}

// A slice whose tail runs into the next hit is not the same as one whose
// tail runs into silence: the finder compares the slices as written.
TEST(SliceSharing, TheTailCounts) {
  const std::vector<int> kinds = {1, 1, 2};
  std::vector<SliceFrames> slices = EveryStep(kinds.size());
  // Each of the first two ends 200 frames before the next hit: a 10 ms tail
  // reaches into it (kind 1 after slice 0, kind 2 after slice 1).
  slices[0].endFrame = static_cast<std::int32_t>(Step + 300);
  slices[1].endFrame = static_cast<std::int32_t>(2 * Step + 300);
  EXPECT_EQ(SharedSlicesOf(HitsSound(kinds), slices, 0, 0), (std::vector<std::int32_t>{0, 0, 2}));
  EXPECT_EQ(SharedSlicesOf(HitsSound(kinds), slices, 10, 0), (std::vector<std::int32_t>{0, 1, 2}));
}

// Slices of several sounds added to one finder are numbered on and share across.
TEST(SliceSharing, AcrossSounds) {
  DuplicateFinder finder(true);
  EXPECT_EQ(AddSlicesOf(finder, HitsSound({1, 2}), EveryStep(2), 10, -48), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(AddSlicesOf(finder, HitsSound({2, 3, 1}), EveryStep(3), 10, -48), (std::vector<std::int32_t>{1, 3, 0}));
}

}  // namespace

#include "slicing/slice_bytes_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "slicing/slice_builder.h"

namespace {

// Every frame different, so bytes from the wrong slice or a half-made buffer show.
std::shared_ptr<const SoundClip> RampSound() {
  SoundClip clip = MakeEmptySound(8000, 6000, 16, 2);
  for (std::int32_t i = 0; i < clip.entryCount; i += 2) clip.entries[i] = (i * 37) % 60001 - 30000;
  return std::make_shared<const SoundClip>(std::move(clip));
}

std::vector<std::uint8_t> MadeDirectly(const std::shared_ptr<const SoundClip>& sound, const SliceFrames& slice) {
  std::vector<std::uint8_t> bytes;
  SliceWavBytes(*sound, slice.startFrame, slice.endFrame, 40, -48, bytes);
  return bytes;
}

// Slices of every kind, more of them than buffers: long and short, empty,
// starting before the sound and running past its end.
std::vector<SliceFrames> MixedSlices() {
  std::vector<SliceFrames> slices = {{-30, 100}, {100, 100}, {100, 2500}, {2500, 2501}, {9000, 9100}, {50, 10}};
  for (std::int32_t start = 2501; start < 6000; start += 230) slices.push_back({start, start + 230});
  slices.push_back({5900, 6000});
  return slices;
}

TEST(SliceBytesAhead, GivesEachSliceTheBytesMadeDirectlyWhateverTheWritersPace) {
  const auto sound = RampSound();
  const std::vector<SliceFrames> slices = MixedSlices();
  for (const int makers : {1, 2, 3}) {
    for (const bool slowWriter : {false, true}) {
      SCOPED_TRACE(testing::Message() << makers << " makers, " << (slowWriter ? "slow writer" : "fast writer"));
      SliceBytesAhead ahead(sound, slices, 40, -48, makers);
      ASSERT_GT(slices.size(), 3u * ahead.Buffers());
      for (std::size_t n = 0; n < slices.size(); ++n) {
        const std::vector<std::uint8_t>& bytes = ahead.Take(static_cast<int>(n));
        // A slow writer lets the makers fill every other buffer meanwhile; the
        // one being written must stay as it was.
        if (slowWriter) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(bytes, MadeDirectly(sound, slices[n])) << "slice " << n;
      }
    }
  }
}

TEST(SliceBytesAhead, OneSliceAndAnEarlyStop) {
  const auto sound = RampSound();
  {
    SliceBytesAhead ahead(sound, {{0, 6000}}, 40, -48);
    EXPECT_EQ(ahead.Take(0), MadeDirectly(sound, {0, 6000}));
  }
  // Stopping after two of many slices ends the makers, waiting or not.
  for (const int makers : {1, 2}) {
    for (const int taken : {0, 2}) {
      SliceBytesAhead ahead(sound, MixedSlices(), 40, -48, makers);
      for (int n = 0; n < taken; ++n) ahead.Take(n);
    }
  }
}

}  // namespace

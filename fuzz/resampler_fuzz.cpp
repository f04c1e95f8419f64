// The resampler on a few frames of 1 to 8 channels between odd rates from
// the input: the length is the rates' ratio, equal rates keep the samples,
// and the resampler a call keeps gives the same samples again.
#include <vector>

#include "fuzz_support.h"
#include "sound/resampler.h"

namespace {

constexpr std::int64_t MaxFrames = 4096;

int RateOf(const std::uint8_t* bytes) { return 1 + (bytes[0] | bytes[1] << 8 | bytes[2] << 16) % 192000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const int channels = 1 + data[0] % 8;
  const int fromRate = RateOf(data + 1);
  const int toRate = RateOf(data + 4);
  std::vector<std::int16_t> samples;
  for (std::size_t at = 7; at + 1 < size; at += 2) samples.push_back(static_cast<std::int16_t>(data[at] | data[at + 1] << 8));
  samples.resize(samples.size() / channels * channels);
  const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / channels;
  const std::int64_t wanted = (frames * toRate + fromRate / 2) / fromRate;
  if (frames > MaxFrames || wanted > MaxFrames) return 0;

  const std::vector<std::int16_t> resampled = ResampleSixteenBit(samples, channels, fromRate, toRate);
  if (static_cast<std::int64_t>(resampled.size()) != wanted * channels) fuzz::Fail("resampled to another length");
  if (fromRate == toRate && resampled != samples) fuzz::Fail("equal rates changed the samples");
  // Again, into a used vector, with the resampler the first call kept.
  std::vector<std::int16_t> again(7, 1);
  ResampleSixteenBit(samples, channels, fromRate, toRate, again);
  if (again != resampled) fuzz::Fail("a kept resampler gave other samples");
  return 0;
}

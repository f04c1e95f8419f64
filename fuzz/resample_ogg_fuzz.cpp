// The resampler and the Ogg Vorbis writer on a few frames of 1 to 8
// channels at odd rates from the input: the resampled length is the rates'
// ratio, the resampler a call keeps gives the same samples again, and the
// Ogg file decodes with its channels, rate and exactly its frames, or is
// refused as empty.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sound/ogg_writer.h"
#include "sound/resampler.h"
#include "sound/ogg_memory.h"

namespace {

constexpr std::int64_t MaxFrames = 4096;

int RateOf(const std::uint8_t* bytes) { return 1 + (bytes[0] | bytes[1] << 8 | bytes[2] << 16) % 192000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const int channels = 1 + data[0] % 8;
  const int fromRate = RateOf(data + 1);
  const int toRate = RateOf(data + 4);
  const double quality = -1 + data[7] % 45 * 0.25;
  const int serial = data[8];
  std::vector<std::int16_t> samples;
  for (std::size_t at = 9; at + 1 < size; at += 2) samples.push_back(static_cast<std::int16_t>(data[at] | data[at + 1] << 8));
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

  const std::vector<std::uint8_t> ogg = OggVorbisFileBytes(resampled, channels, toRate, quality, serial);
  if (ogg.empty()) return 0;
  OggInMemory decoder(ogg);
  if (!decoder.Open()) fuzz::Fail("a written Ogg file that does not open");
  const vorbis_info* info = ov_info(&decoder.File(), -1);
  if (info->channels != channels || info->rate != toRate) fuzz::Fail("a written Ogg file of other channels or rate");
  if (ov_pcm_total(&decoder.File(), -1) != wanted) fuzz::Fail("a written Ogg file that announces another length");
  std::int64_t decoded = 0;
  char buffer[8192];
  for (int section = 0;;) {
    const long got = ov_read(&decoder.File(), buffer, sizeof buffer, 0, 2, 1, &section);
    if (got < 0) fuzz::Fail("a written Ogg file that does not decode");
    if (got == 0) break;
    decoded += got / (2 * channels);
  }
  if (decoded != wanted) fuzz::Fail("a written Ogg file that decodes to another length");
  return 0;
}

// The Ogg Vorbis writer on a few frames of 1 to 8 channels at an odd rate,
// quality and serial from the input: the file decodes with its channels,
// rate and exactly its frames, or is refused as empty.
#include <vector>

#include "fuzz_support.h"
#include "sound/ogg_memory.h"
#include "sound/ogg_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const int channels = 1 + data[0] % 8;
  const int rate = 1 + (data[1] | data[2] << 8 | data[3] << 16) % 192000;
  const double quality = -1 + data[4] % 45 * 0.25;
  const int serial = data[5];
  std::vector<std::int16_t> samples;
  for (std::size_t at = 6; at + 1 < size; at += 2) samples.push_back(static_cast<std::int16_t>(data[at] | data[at + 1] << 8));
  samples.resize(samples.size() / channels * channels);
  const auto frames = static_cast<std::int64_t>(samples.size() / channels);

  const std::vector<std::uint8_t> ogg = OggVorbisFileBytes(samples, channels, rate, quality, serial);
  if (ogg.empty()) return 0;
  OggInMemory decoder(ogg);
  if (!decoder.Open()) fuzz::Fail("a written Ogg file that does not open");
  const vorbis_info* info = ov_info(&decoder.File(), -1);
  if (info->channels != channels || info->rate != rate) fuzz::Fail("a written Ogg file of other channels or rate");
  if (ov_pcm_total(&decoder.File(), -1) != frames) fuzz::Fail("a written Ogg file that announces another length");
  std::int64_t decoded = 0;
  char buffer[8192];
  for (int section = 0;;) {
    const long got = ov_read(&decoder.File(), buffer, sizeof buffer, 0, 2, 1, &section);
    if (got < 0) fuzz::Fail("a written Ogg file that does not decode");
    if (got == 0) break;
    decoded += got / (2 * channels);
  }
  if (decoded != frames) fuzz::Fail("a written Ogg file that decodes to another length");
  return 0;
}

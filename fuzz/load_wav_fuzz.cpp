// LoadSound on arbitrary bytes in a file named .wav: it must return a usable
// record or an error, never read or allocate beyond what the file holds.
#include <algorithm>

#include "fuzz_support.h"
#include "sound/sound_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratchFile("input.wav", data, size);
  const SoundLoadResult result = LoadSound(path, fuzz::OneThread());
  // Split over threads however short it is, the load must come out the same.
  const SoundLoadResult split = LoadSound(path, fuzz::SplitAlways(size));
  if (split.error != result.error || split.clip.has_value() != result.clip.has_value())
    fuzz::Fail("a split load ended otherwise");
  if (result.clip && !fuzz::SameRecord(*split.clip, *result.clip)) fuzz::Fail("a split load gave another record");
  if (!result.clip) return 0;
  const SoundClip& clip = *result.clip;
  if (result.error != SoundLoadError::None) fuzz::Fail("a record with an error");
  fuzz::CheckLoadedClip(clip);
  // A WAV record never holds more samples than the file had bytes (8-bit data
  // doubles); bytes read as a compressed format (an ID3 tag makes an MP3) may.
  const bool riff = size >= 4 && std::equal(data, data + 4, "RIFF");
  if (riff && static_cast<std::size_t>(clip.entryCount) > 2 * size) fuzz::Fail("more data than the file held");
  return 0;
}

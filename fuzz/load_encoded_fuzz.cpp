// LoadSound on arbitrary bytes in a file named .mp3: FLAC and AIFF are found
// by their first bytes, anything else goes to the MP3 decoder. It must
// return a usable record or an error, and load the same way twice.
#include "fuzz_support.h"
#include "sound/sound_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratchFile("input.mp3", data, size);
  const SoundLoadResult result = LoadSound(path, fuzz::OneThread());
  const SoundLoadResult again = LoadSound(path, fuzz::SplitAlways(size));
  if (again.error != result.error || again.clip.has_value() != result.clip.has_value())
    fuzz::Fail("a second load ended otherwise");
  if (result.clip && !fuzz::SameRecord(*again.clip, *result.clip)) fuzz::Fail("a second load gave another record");
  if (!result.clip) return 0;
  if (result.error != SoundLoadError::None) fuzz::Fail("a record with an error");
  fuzz::CheckLoadedClip(*result.clip);
  return 0;
}

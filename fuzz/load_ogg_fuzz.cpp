// LoadSound on arbitrary bytes in a file named .ogg: the decoder may refuse
// or decode part of it, but the load must end, and the record must be whole.
#include "fuzz_support.h"
#include "sound/sound_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratchFile("input.ogg", data, size);
  const SoundLoadResult result = LoadSound(path, fuzz::OneThread());
  // Split over threads however short it is, the load must come out the same.
  const SoundLoadResult split = LoadSound(path, fuzz::SplitAlways(size));
  if (split.error != result.error || split.clip.has_value() != result.clip.has_value())
    fuzz::Fail("a split load ended otherwise");
  if (result.clip && !fuzz::SameRecord(*split.clip, *result.clip)) fuzz::Fail("a split load gave another record");
  if (result.clip) fuzz::CheckLoadedClip(*result.clip);
  return 0;
}

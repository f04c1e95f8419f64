// LoadSound on arbitrary bytes in a file named .ogg: the decoder may refuse
// or decode part of it, but the load must end, and the record must be whole.
#include "fuzz_support.h"
#include "sound/sound_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratchFile("input.ogg", data, size);
  const SoundLoadResult result = LoadSound(path);
  if (result.clip) fuzz::CheckLoadedClip(*result.clip);
  return 0;
}

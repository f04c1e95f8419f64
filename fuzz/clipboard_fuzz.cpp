// Object data import (key B) on arbitrary clipboard text, then a frame.
#include "editor/object_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Headless h;
  static const auto sound = std::make_shared<const SoundClip>(
      fuzz::SmallSound((fuzz::ScratchFolder() / "clip.wav").string(), 400000));
  h.editor.sound = sound;
  // The first byte picks the length in ticks the import is bounded by.
  const std::int32_t lengths[] = {0, 1, 193, 6144, 49152, 49153, 100000};
  const std::size_t pick = size ? data[0] % std::size(lengths) : 0;
  h.editor.lengthTicks = lengths[pick];
  if (size) {
    ++data;
    --size;
  }
  h.clipboard.text = std::string(reinterpret_cast<const char*>(data), size);
  ReadObjectData(h.editor, h.services);
  for (int tick = 0; tick < MarkerCount; ++tick) {
    const std::uint8_t marker = h.editor.layout.markers[tick];
    if (marker > 1) fuzz::Fail("a marker other than 0 or 1");
    if (marker && tick >= h.editor.lengthTicks) fuzz::Fail("a marker at or past the sound's end");
  }
  h.Frame();
  fuzz::CheckEditor(h.editor);
  return 0;
}

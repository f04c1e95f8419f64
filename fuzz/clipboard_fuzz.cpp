// Object data import (key B) on arbitrary clipboard text, then one frame.
#include "editor/object_data.h"
#include "program/frame_loop.h"
#include "fuzz_support.h"
#include "support/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session session;
  static const auto sound = std::make_shared<const SoundClip>(
      fuzz::SmallSound((fuzz::ScratchFolder() / "clip.wav").string(), 400000));
  session.Editor().sound = sound;
  // The first byte picks the length in ticks the import is bounded by.
  const std::int32_t lengths[] = {0, 1, 193, 6144, 49152, 49153, 100000};
  const std::size_t pick = size ? data[0] % std::size(lengths) : 0;
  session.Editor().lengthTicks = lengths[pick];
  if (size) {
    ++data;
    --size;
  }
  session.clipboard.text = std::string(reinterpret_cast<const char*>(data), size);
  ReadObjectData(session.Editor(), session.Services());
  for (int tick = 0; tick < MarkerCount; ++tick) {
    const std::uint8_t marker = session.Editor().layout.markers[tick];
    if (marker > 1) fuzz::Fail("a marker other than 0 or 1");
    if (marker && tick >= session.Editor().lengthTicks) fuzz::Fail("a marker at or past the sound's end");
  }
  session.Frames(1, 0);
  fuzz::CheckEditor(session.Editor());
  return 0;
}

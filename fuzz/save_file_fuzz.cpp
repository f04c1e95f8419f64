// The save file read back through Y on arbitrary bytes, then one frame: the
// editor must come out whole, however short, long or wild the file.
#include "program/frame_loop.h"
#include "editor/save_file.h"
#include "fuzz_support.h"
#include "support/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session session;
  const std::string soundPath = (fuzz::ScratchFolder() / "layout.wav").string();
  static const auto sound = std::make_shared<const SoundClip>(fuzz::SmallSound(soundPath));
  session.Editor().sound = sound;
  const std::string savePath = SaveFileName(soundPath);
  if (savePath.empty()) return 0;  // no save file name yet
  fuzz::WriteScratchFile(std::filesystem::path(savePath).filename().string(), data, size);
  session.Editor().savedDataExists = true;
  session.dialogs.answers = {true, true};
  LoadLayout(session.Editor(), session.Services());
  session.Frames(1, 0);
  const std::string broken = BrokenInvariantAfterLayoutLoad(session.Editor());
  if (!broken.empty()) fuzz::Fail(broken);
  return 0;
}

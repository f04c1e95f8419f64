// The save file read back through Y on arbitrary bytes, then a frame: the
// editor must come out whole, however short, long or wild the file.
#include "editor/save_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Headless h;
  const std::string soundPath = (fuzz::ScratchFolder() / "layout.wav").string();
  static const auto sound = std::make_shared<const SoundClip>(fuzz::SmallSound(soundPath));
  h.editor.sound = sound;
  const std::string savePath = SaveFileName(soundPath);
  if (savePath.empty()) return 0;  // no save file name yet
  fuzz::WriteScratchFile(std::filesystem::path(savePath).filename().string(), data, size);
  h.editor.savedDataExists = true;
  h.dialogs.answers = {true, true};
  LoadLayout(h.editor, h.services);
  h.Frame();
  const std::string broken = BrokenInvariantAfterLayoutLoad(h.editor);
  if (!broken.empty()) fuzz::Fail(broken);
  return 0;
}

// Arbitrary bytes as the recovery copy of the sound just opened, offered and
// answered (the first byte says yes or no), then a frame: a copy is asked
// about only when it is one and goes once asked, the layout changes only on
// yes and to the copy's markers, the editor comes out whole, and a copy of
// the layout it came to restores that layout.
#include "editor/recovery.h"
#include "editor/save_file.h"
#include "fuzz_support.h"

namespace {

// A path that is its own canonical form and names no file.
const std::string SoundPath = "/morvelan-fuzz-nowhere/recovered.wav";

std::shared_ptr<const SoundClip> Sound() {
  static const auto sound = std::make_shared<const SoundClip>(fuzz::SmallSound(SoundPath));
  return sound;
}

void Open(fuzz::Headless& h, bool answer) {
  h.editor.sound = Sound();
  h.services.recoveryFolder = (fuzz::ScratchFolder() / "recovery").string();
  h.dialogs.answers = {answer};
  // As a sound opens: what it opened with is kept, then its copy is offered.
  PrepareRecoveryOffer(h.editor);
  OfferRecoveryCopy(h.editor, h.services);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool answer = data[0] & 1;
  const std::vector<std::uint8_t> bytes(data + 1, data + size);
  const std::string file = RecoveryFileName((fuzz::ScratchFolder() / "recovery").string(), SoundPath);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  fuzz::WriteScratchFile("recovery/" + std::filesystem::path(file).filename().string(), bytes.data(), bytes.size());

  fuzz::Headless h;
  const SliceLayout before = h.editor.layout;
  Open(h, answer);
  const bool asked = !h.dialogs.shown.empty();
  if (asked && std::filesystem::exists(file)) fuzz::Fail("a copy asked about and kept");
  if (!h.editor.keptLayout) fuzz::Fail("no layout kept to compare the end with");
  if (!(asked && answer) && !(h.editor.layout == before)) fuzz::Fail("the layout changed without a yes");
  if (asked && answer) {
    if (bytes.size() < SaveFileSize) fuzz::Fail("a short copy restored");
    const std::optional<SliceLayout> copy =
        ParseSaveFile(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + SaveFileSize));
    if (!copy || copy->markers != h.editor.layout.markers) fuzz::Fail("markers other than the copy's restored");
  }
  h.Frame();
  const std::string broken = BrokenInvariantAfterLayoutLoad(h.editor);
  if (!broken.empty()) fuzz::Fail(broken);
  if (!asked || !answer) return 0;

  std::vector<std::uint8_t> again = SaveFileBytes(h.editor.layout);
  again.insert(again.end(), SoundPath.begin(), SoundPath.end());
  fuzz::WriteScratchFile("recovery/" + std::filesystem::path(file).filename().string(), again.data(), again.size());
  fuzz::Headless reopened;
  Open(reopened, true);
  if (!(reopened.editor.layout == h.editor.layout)) fuzz::Fail("a copy of a settled layout restored otherwise");
  return 0;
}

// Frames of the editor fed random keys, answers, clock steps and drops on a
// loaded sound; the editor's invariants are checked after every frame.
#include <cstdlib>
#include <iterator>

#include "editor/sound_peaks.h"
#include "program/frame_loop.h"
#include "fuzz_support.h"
#include "support/session.h"
#include "ports/key_codes.h"
#include "sound/wav_writer.h"

namespace {

// Every key the editor reads except Escape, which would only end the run.
constexpr int EditorKeys[] = {
    key::Digit1, key::Digit2, key::Digit3, key::Digit4, key::Digit5, key::Digit6, key::Digit7, key::Digit8,
    key::Digit0, key::Q, key::W, key::E, key::R, key::T, key::Y, key::P, key::Enter, key::LeftCtrl,
    key::A, key::S, key::Z, key::X, key::C, key::V, key::B, key::N, key::M, key::Space,
    key::NumpadEnter, key::RightCtrl, key::Up, key::Left, key::Right, key::Down,
    // appended, so that the seeds' earlier bytes keep their keys
    key::D, key::F, key::G, key::H};
constexpr int MaxFrames = 400;
constexpr std::uint32_t ClockSteps[] = {1, 16, 17, 250};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string soundPath = (fuzz::ScratchFolder() / "frames.wav").string();
  static const auto sound = [] {
    // 1.5 s: three beats at the start BPM, enough for slices, tails and pages,
    // and half the work per drop, export and onset search of 3 s.
    auto clip = std::make_shared<const SoundClip>(fuzz::SmallSound(soundPath, 12000));
    if (!WriteWav(*clip, soundPath).Ok()) std::abort();  // the drops and saves need it on disk
    return clip;
  }();
  fuzz::ReusedSession reused;
  Session& session = *reused;
  session.Editor().sound = sound;
  session.Editor().savedDataExists = false;
  // The summary of the sound every input starts with, made once.
  static std::shared_ptr<const SoundPeaks> peaks;
  session.Editor().peaks = peaks;

  std::size_t at = 0;
  for (int frame = 0; frame < MaxFrames && at < size; ++frame) {
    const std::uint8_t control = data[at++];
    session.keys.down.fill(false);
    for (int k = 0; k < (control & 3) && at < size; ++k)
      session.keys.down[EditorKeys[data[at++] % std::size(EditorKeys)]] = true;
    session.dialogs.answers = {(control & 4) != 0, (control & 4) != 0, (control & 8) != 0};
    if ((control & 0x38) == 0x38) session.events.dropsPerPump.push_back({soundPath});
    if ((control & 0x3C) == 0x34) session.events.dropsPerPump.push_back({soundPath + ".missing.wav"});
    session.clock.now += ClockSteps[control >> 6];
    if (!session.Frames(1, 0)) break;
    fuzz::CheckEditor(session.Editor());
    if (!peaks && session.Editor().sound == sound) peaks = session.Editor().peaks;
  }
  return 0;
}

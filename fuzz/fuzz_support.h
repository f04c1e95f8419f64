#pragma once
// Shared pieces of the fuzz targets: a scratch folder, files from bytes, a
// hard stop when an invariant breaks, and the editor on scripted ports:
// without a screen (Headless) or in the tests' Session, kept per process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor_services.h"
#include "editor/frame_state.h"
#include "editor/key_commands.h"
#include "editor/proposal_state.h"
#include "editor/slice_editor.h"
#include "editor_invariants.h"
#include "sound/load_split.h"
#include "sound/sound_clip.h"
#include "support/scripted_ports.h"
#include "support/session.h"

namespace fuzz {

// One folder per process, on tmpfs when there is one; removed at exit.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const char* base = std::getenv("MORVELAN_FUZZ_TMP");
    std::filesystem::path root = base ? base : (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp");
    std::filesystem::path made = root / ("morvelan-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return made;
  }();
  return folder;
}

inline LoadSplit OneThread() {
  LoadSplit split;
  split.allowed = false;
  return split;
}

// A load split over threads even for the shortest sound, in steps and parts
// that vary with the input.
inline LoadSplit SplitAlways(std::size_t seed) {
  LoadSplit split;
  split.allowed = true;
  split.fromEntries = 0;
  split.stepEntries = 1 + seed % 4099;
  split.parts = 2 + static_cast<int>(seed % 3);
  return split;
}

inline bool SameRecord(const SoundClip& a, const SoundClip& b) {
  return a.sampleRate == b.sampleRate && a.channels == b.channels && a.bitsPerSample == b.bitsPerSample &&
         a.entryCount == b.entryCount && a.entries == b.entries;
}

inline std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = (ScratchFolder() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

inline void CheckEditor(const SliceEditor& editor) {
  const std::string broken = BrokenEditorInvariant(editor);
  if (!broken.empty()) Fail(broken);
}

// What a loaded record must be, whatever the file held.
inline void CheckLoadedClip(const SoundClip& clip) {
  if (clip.bitsPerSample != 16 || clip.channels <= 0 || clip.sampleRate <= 0) Fail("unusable format loaded");
  if (clip.entryCount < 0 || static_cast<std::size_t>(clip.entryCount) > clip.entries.size())
    Fail("entryCount outside the entries");
  for (std::int32_t i = 1; i < clip.entryCount; i += 2)
    if (clip.entries[i] != 0) Fail("odd entry not 0 in value form");
}

// A short stereo sound with some movement, so that slices, tails and
// silence cuts all have work to do.
inline SoundClip SmallSound(const std::string& path, std::int32_t frames = 8000) {
  SoundClip clip = MakeEmptySound(8000, frames, 16, 2);
  clip.path = path;
  for (std::int32_t f = 0; f < frames; ++f) {
    clip.entries[static_cast<std::size_t>(f) * 4] = ((f * 37) % 2001 - 1000) * (f % 800 < 400 ? 20 : 0);
    clip.entries[static_cast<std::size_t>(f) * 4 + 2] = (f % 50 < 25 ? 3000 : -3000);
  }
  return clip;
}

// The editor over scripted keys, questions and clipboard, with no screen: a
// Session's 640 x 480 buffers and drawing cost more than most inputs' work,
// so the targets that are not about drawing run here. Frame() runs the
// commands of the keys read by the last one and settles the editor as a
// frame does; it takes no drop, keeps no undo step and draws nothing.
struct Headless {
  ScriptedKeys keys;
  ScriptedClock clock;
  ScriptedDialogs dialogs;
  ScriptedClipboard clipboard;
  ScriptedVoice voice;
  EditorServices services{Ports()};
  SliceEditor editor;

  Headless() { clock.now = 1000; }
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  void Frame() {
    ApplyKeyCommands(editor, services);
    SettleFrameState(editor);
    SettleProposals(editor);
    services.keyboard.Update();
  }

 private:
  PlatformPorts Ports() {
    PlatformPorts ports;
    ports.keys = &keys;
    ports.clock = &clock;
    ports.voice = &voice;
    ports.clipboard = &clipboard;
    ports.dialogs = &dialogs;
    return ports;
  }
};

// A Session over screen buffers made once per process, for the targets that
// draw: each input gets a new editor, ports and keyboard, an empty frame
// memo and column bars cache. Everything an input made goes when it ends, so
// the fuzzer sees no growth to look for leaks in.
class ReusedSession {
 public:
  ReusedSession() {
    if (!session_ || session_->Ended()) {
      session_.emplace();
      session_->platform.ports.presenter = &presenter_;
    }
  }
  ~ReusedSession() { Clear(*session_); }
  ReusedSession(const ReusedSession&) = delete;
  ReusedSession& operator=(const ReusedSession&) = delete;

  Session& operator*() { return *session_; }
  Session* operator->() { return &*session_; }

 private:
  static void Clear(Session& s) {
    static const FrameMemo noPictures;
    s.Editor() = SliceEditor{};
    s.keys = ScriptedKeys{};
    s.clock = ScriptedClock{};
    s.clock.now = 1000;
    s.dialogs = ScriptedDialogs{};
    s.clipboard = ScriptedClipboard{};
    s.voice = ScriptedVoice{};
    s.events = ScriptedEvents{};
    for (std::string& slot : s.platform.droppedPaths.slots) std::string().swap(slot);
    std::string().swap(s.platform.startMidiPath);
    // Copied, not made: the copy keeps the pictures' pixels. It also ends
    // the input's onset detection, which a kept editor would hold.
    s.platform.frameMemo = noPictures;
    s.platform.columnWaveCache = ColumnWaveCache{};
    // The keyboard's counters and the preview start again; the services
    // cannot be assigned, so they are made anew in place.
    std::destroy_at(&s.platform.editorServices);
    std::construct_at(&s.platform.editorServices, s.platform.ports);
  }

  // Shows nothing: the scripted presenter would copy every frame.
  struct NoPresenter : Presenter {
    void Present(Framebuffer&) override {}
  };
  static inline std::optional<Session> session_;
  static inline NoPresenter presenter_;
};

}  // namespace fuzz

#pragma once
// A test that reads like a session: a SliceEditor on PlatformServices built over
// the scripted ports, driven by real frames (RunFrame, the loop's own step).
//
//   Session session;
//   session.LoadSound(SoundLastingTicks(960));
//   session.Press(key::M);
//   session.Answer(true);
//   session.Frames(2);        // frame 1 reads M at its end, frame 2 acts on it
//   EXPECT_EQ(session.dialogs.shown.size(), 1u);
//
// Timing, as in the program: a frame's keys are those read by the keyboard
// update at the end of the frame before. So a key pressed before Frames(n)
// acts from the second of those frames on; Tap(k) is press, one frame,
// release, one frame (k is first-press in the second). A release and a press
// with no frame between them are never seen, as on a real keyboard.
// The clock starts at `startMs` and each frame first advances it by
// msPerFrame; the 1 ms sleep of the present does not move it.
// Questions are answered from a list (no once it runs out); everything asked
// or noted is in dialogs.shown, the lines for the terminal in warnings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/slice_editor.h"
#include "program/frame_loop.h"
#include "program/platform_services.h"
#include "sound/sound_clip.h"
#include "support/scripted_ports.h"

class Session {
 public:
  static constexpr std::uint32_t DefaultMsPerFrame = 17;

  // `glyphs` draws the texts (none: texts are not drawn).
  explicit Session(std::uint32_t startMs = 1000, GlyphSource* glyphs = nullptr);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Keys by code (key::Z, key::LeftCtrl, ...): down or up from the next keyboard update on.
  void Press(int code);
  void Release(int code);
  void ReleaseAll();
  // Press, one frame, release, one frame: the key acted once, first-press.
  void Tap(int code, std::uint32_t msPerFrame = DefaultMsPerFrame);

  // Runs up to n frames; false once the loop has ended (Esc, quit or an export
  // that saw the quit request). Frames after the end do nothing.
  bool Frames(int n = 1, std::uint32_t msPerFrame = DefaultMsPerFrame);
  bool Ended() const { return ended_; }
  // What the program does after the last frame (EndEditor): the recovery copy.
  void End() { EndEditor(editor_, platform); }
  int FramesRun() const { return framesRun_; }

  // Queues the answer of the next question.
  void Answer(bool yes) { dialogs.answers.push_back(yes); }
  // Puts paths in the dropped-path table now, as a drop pumped at the end of a frame.
  void Drop(const std::vector<std::string>& paths);
  // Makes the clip the loaded sound directly (no file, no save-file probe).
  void LoadSound(SoundClip clip);

  SliceEditor& Editor() { return editor_; }
  const SliceEditor& Editor() const { return editor_; }
  EditorServices& Services() { return platform.editorServices; }

  ScriptedKeys keys;
  ScriptedClock clock;
  ScriptedDialogs dialogs;
  ScriptedClipboard clipboard;
  ScriptedVoice voice;
  ScriptedPresenter presenter;
  ScriptedEvents events;
  PlatformServices platform;
  std::vector<std::string> warnings;

 private:
  SliceEditor editor_;
  bool ended_ = false;
  int framesRun_ = 0;
};

// 16-bit mono silence at 12,000 Hz, 125 frames per tick: exactly `ticks` ticks
// long at 120.00 BPM.
SoundClip SoundLastingTicks(std::int32_t ticks);

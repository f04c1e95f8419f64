#include "program/frame_loop.h"

#include <array>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "chart/project_file.h"
#include "editor/cursor_playback.h"
#include "editor/frame_state.h"
#include "editor/key_commands.h"
#include "editor/midi_drop.h"
#include "editor/overlay_keys.h"
#include "editor/proposal_state.h"
#include "editor/recovery.h"
#include "editor/sound_peaks.h"
#include "editor/sound_replacement.h"
#include "editor/stems.h"
#include "editor/undo.h"
#include "editor/status_line.h"
#include "program/export_progress_screen.h"
#include "program/frame_memo.h"
#include "screen/screen_layout.h"

namespace {

// The files of one drop (or the command line's sounds), from slot 0 to the
// first empty slot; every slot is emptied, so a later, smaller drop is not
// read with the rest of this one. A MIDI file first is proposed over the
// sound on screen; several sounds are the stems of one chart (MIDI files
// among them are passed over); a project file opens its stems.
void TakeDroppedSound(SliceEditor& editor, PlatformServices& platform) {
  std::array<std::string, DroppedPathTable::SlotCount>& slots = platform.droppedPaths.slots;
  if (slots[0].empty()) return;
  std::vector<std::string> paths;
  for (std::string& slot : slots) {
    if (slot.empty()) break;
    paths.push_back(std::move(slot));
  }
  platform.droppedPaths.Clear();
  EditorServices& services = platform.editorServices;
  if (FileStartsAsMidi(paths.front())) {
    TakeDroppedMidi(editor, services, paths.front());
    return;
  }
  if (paths.size() > 1) {
    std::erase_if(paths, [](const std::string& path) { return FileStartsAsMidi(path); });
    OpenStems(editor, services, paths);
  } else if (IsProjectFileName(paths.front())) {
    OpenProjectFile(editor, services, paths.front());
  } else if (editor.stems.Open()) {
    TakeSoundBesideStems(editor, services, paths.front());
  } else {
    ReplaceSound(editor, services, paths.front());
  }
}

// The command line's MIDI file, in the frame that takes its sound (or the first).
void TakeStartMidi(SliceEditor& editor, PlatformServices& platform) {
  if (platform.startMidiPath.empty()) return;
  const std::string path = std::move(platform.startMidiPath);
  platform.startMidiPath.clear();
  TakeDroppedMidi(editor, platform.editorServices, path);
}

// True when an export it started stopped on the quit request.
bool ApplyKeys(SliceEditor& editor, PlatformServices& platform) {
  ExportProgressScreen progress(editor, platform);
  EditorServices& services = platform.editorServices;
  services.exportProgress = &progress;
  struct Detach {
    EditorServices& services;
    ~Detach() { services.exportProgress = nullptr; }
  } detach{services};
  return ApplyKeyCommands(editor, services);
}

// A failed allocation ends the step that asked for it with a notice; the
// session goes on with the layout it had before the step (and keeps its
// recovery copy at the end).
template <class Step>
void WithinMemory(SliceEditor& editor, EditorServices& services, Step&& step) {
  const SliceLayout before = editor.layout;
  try {
    step();
  } catch (const std::bad_alloc&) {
    editor.layout = before;
    services.Tell("メモリが足りません。\n操作を中断しました。");
  }
}

// Starts the peak summary of a new sound (the screen's, in the background),
// draws the screen and presents it; an editor at rest presents the picture
// kept for it instead (see FrameMemo).
void DrawAndPresent(SliceEditor& editor, PlatformServices& platform) {
  KeepPeaksForSound(editor.peaks, editor.sound);
  const FrameMemo::Key key = FrameMemo::KeyOf(editor, platform.editorServices.keyboard.FrameCounter());
  Presenter* presenter = platform.ports.presenter;
  if (presenter && platform.frameMemo.PresentKept(editor, key, *presenter)) {
    if (platform.ports.clock) platform.ports.clock->SleepMs(1);
    return;
  }
  DrawScreen(editor, platform.renderer, platform.editorServices.keyboard.FrameCounter(), &platform.columnWaveCache);
  if (presenter) platform.frameMemo.Keep(editor, key, platform.renderer.Frame());
  PresentFrame(platform);
}

}  // namespace

void PresentFrame(PlatformServices& platform) {
  if (platform.ports.presenter) platform.ports.presenter->Present(platform.renderer.FrameToPresent());
  if (platform.ports.clock) platform.ports.clock->SleepMs(1);
  platform.renderer.BeginFrame();
}

bool RunFrame(SliceEditor& editor, PlatformServices& platform) {
  KeyboardInput& keyboard = platform.editorServices.keyboard;
  // Esc closes an open page or entry instead (the keys go to it).
  if (keyboard.FirstPress(key::Escape) && !OverlayOpen(editor) &&
      !platform.editorServices.EscapeBelongsToLastAnswer())
    return false;

  const EditState before = EditStateOf(editor);
  const std::int32_t stemBefore = editor.stems.current;
  const std::int32_t stemsBefore = editor.stems.Count();
  EditorServices& services = platform.editorServices;
  WithinMemory(editor, services, [&] { TakeDroppedSound(editor, platform); });
  WithinMemory(editor, services, [&] { TakeStartMidi(editor, platform); });
  editor.playing = services.soundOutput.PollPlaying();
  WithinMemory(editor, services, [&] { PollCursorPlayback(editor, services); });
  bool exportSawQuit = false;
  WithinMemory(editor, services, [&] { exportSawQuit = ApplyKeys(editor, platform); });
  SettleFrameState(editor);
  SettleProposals(editor);
  // Another stem on screen has a history of its own: the change is no step of it.
  if (editor.stems.current == stemBefore && editor.stems.Count() == stemsBefore) RecordEditStep(editor, before, keyboard);
  AgeStatusLine(editor, platform.editorServices.NowMs());

  DrawAndPresent(editor, platform);
  // Asked over the new sound's own screen, now shown.
  if (editor.recoveryOfferDue) OfferRecoveryCopy(editor, platform.editorServices);
  keyboard.Update();
  const bool quit = platform.PumpMessages();
  return !(quit || exportSawQuit);
}

void SettleWithoutWindow(SliceEditor& editor) {
  EditorServices none{PlatformPorts{}};
  ApplyKeyCommands(editor, none);
  SettleFrameState(editor);
  SettleProposals(editor);
}

void FrameLoop(SliceEditor& editor, PlatformServices& platform) {
  while (RunFrame(editor, platform)) {
  }
}

void RunEditor(PlatformServices& platform) {
  SliceEditor editor;
  // After the first frame, so that the notice has the start sound's screen under it.
  if (RunFrame(editor, platform)) {
    (void)CheckRecoveryFolder(platform.editorServices);
    FrameLoop(editor, platform);
  }
  EndEditor(editor, platform);
}

void EndEditor(const SliceEditor& editor, PlatformServices& platform) {
  KeepShelvedRecoveryCopies(editor, platform.editorServices, false);
  KeepRecoveryCopy(editor, platform.editorServices, false);
}

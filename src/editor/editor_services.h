#pragma once
#include <string>

#include "editor/keyboard_input.h"
#include "editor/sound_output.h"
#include "ports/folder_locks.h"
#include "ports/platform_ports.h"

class SliceExportProgress;

// What the editor's commands work through: the keyboard's state, the preview
// voice, questions and notices, the clipboard, and where an export shows its
// progress. Built over ports that may all be null (headless use): then no
// key is down, nothing plays and every question is answered no.
struct EditorServices {
  explicit EditorServices(const PlatformPorts& ports)
      : keyboard(ports.keys, ports.clock), soundOutput(ports.voice), dialogs(ports.dialogs),
        clipboard(ports.clipboard), clock(ports.clock) {}
  EditorServices(const EditorServices&) = delete;
  EditorServices& operator=(const EditorServices&) = delete;

  // The editor's questions, all titled "せんたく".
  bool Ask(const std::string& question) { return dialogs != nullptr && dialogs->AskYesNo(question, "せんたく"); }
  // A question whose yes destroys something: Enter answers no.
  bool AskDefaultNo(const std::string& question) {
    return dialogs != nullptr && dialogs->AskYesNoDefaultNo(question, "せんたく");
  }
  // A notice, "info." unless another title is given.
  void Tell(const std::string& text, const std::string& title = "info.") {
    if (dialogs != nullptr) dialogs->Notify(text, title);
  }

  // Milliseconds of the clock (0 without one).
  std::uint32_t NowMs() const { return clock != nullptr ? clock->NowMs() : 0; }

  KeyboardInput keyboard;
  SoundOutput soundOutput;
  Dialogs* dialogs;
  Clipboard* clipboard;
  Clock* clock;
  // Shown after each slice of an export; null shows nothing and never stops it.
  SliceExportProgress* exportProgress = nullptr;
  // Keeps an export from writing into a folder that another export writes
  // into (a command run beside the editor); null locks nothing.
  FolderLocks* folderLocks = nullptr;
  // Where a layout left unsaved at the end is kept (the user's cache folder); empty keeps none.
  std::string recoveryFolder;
};

#pragma once
#include <cstdint>
#include <functional>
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
  bool Ask(const std::string& question) {
    return dialogs != nullptr && NoteAnswer(dialogs->AskYesNo(question, "せんたく"));
  }
  // A question whose yes destroys something: Enter answers no.
  bool AskDefaultNo(const std::string& question) {
    return dialogs != nullptr && NoteAnswer(dialogs->AskYesNoDefaultNo(question, "せんたく"));
  }
  // A notice, "info." unless another title is given.
  void Tell(const std::string& text, const std::string& title = "info.") {
    if (dialogs == nullptr) return;
    dialogs->Notify(text, title);
    NoteAnswer(true);
  }
  // An Esc pressed this soon after a box was answered with Esc is taken as
  // part of that answer (a double tap by habit), not as quitting.
  static constexpr std::uint32_t EscapeAfterAnswerMs = 500;
  // A page or an entry of the editor's own was closed with Esc just now.
  void NoteEscapeAnswered() {
    escapeAnswered = true;
    escapeAnsweredAtMs = NowMs();
  }
  bool EscapeBelongsToLastAnswer() const {
    return escapeAnswered && NowMs() - escapeAnsweredAtMs < EscapeAfterAnswerMs;
  }

  // A line for the terminal, when it is set.
  void Warn(const std::string& line) {
    if (warn) warn(line);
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
  // Where lines about what failed unseen go (stderr in the shell: a copy
  // not kept at the end has no window left to say it in); unset drops them.
  std::function<void(const std::string&)> warn;

 private:
  bool NoteAnswer(bool answer) {
    escapeAnswered = dialogs->AnsweredWithEscape();
    if (escapeAnswered) escapeAnsweredAtMs = NowMs();
    return answer;
  }
  bool escapeAnswered = false;
  std::uint32_t escapeAnsweredAtMs = 0;
};

#pragma once
#include <string>

#include "editor/slice_editor.h"
#include "platform/platform_services.h"

// The editor's questions, all titled "せんたく"; no platform answers no.
inline bool AskUser(SliceEditor& editor, const std::string& question) {
  return editor.platform != nullptr && editor.platform->Ask(question, "せんたく");
}

// A notice, "info." unless another title is given; nothing without a platform.
inline void TellUser(SliceEditor& editor, const std::string& text, const std::string& title = "info.") {
  if (editor.platform != nullptr) editor.platform->Notify(text, title);
}

#pragma once
#include <string>

// Modal boxes: they hold the frame loop until answered. Texts are UTF-8 and
// "\n" breaks a line. An empty title means the system's default caption.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A question with yes and no; true only for yes.
  virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;
  // A notice with a single acknowledgement.
  virtual void Notify(const std::string& text, const std::string& title) = 0;
};

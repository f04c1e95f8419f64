#pragma once
#include <string>

// Modal boxes: they hold the frame loop until answered. Texts are UTF-8 and
// "\n" breaks a line. An empty title means the system's default caption.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A question with yes and no; true only for yes.
  virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;
  // The same where yes would destroy something: Enter answers no. A shell
  // without such a box asks as AskYesNo does.
  virtual bool AskYesNoDefaultNo(const std::string& text, const std::string& title) { return AskYesNo(text, title); }
  // A notice with a single acknowledgement.
  virtual void Notify(const std::string& text, const std::string& title) = 0;
  // Whether the last box was answered with Esc (a shell that cannot tell says no).
  virtual bool AnsweredWithEscape() const { return false; }
};

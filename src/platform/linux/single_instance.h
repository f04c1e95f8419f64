#pragma once
#include <string>

// One running editor per user and display: a lock named after the window class
// and the display, held for the life of the process (the system drops it when
// the process ends, also on a crash).
class SingleInstance {
 public:
  enum class Outcome { First, AlreadyRunning, Unchecked };

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome Claim(const std::string& className);

  // The lock's file for a class on the display named by $DISPLAY (or Wayland's).
  static std::string LockPath(const std::string& className);
  // ":0", ":0.0" and "unix:0.1" name the same display.
  static std::string DisplayIdentity(const std::string& display);

 private:
  int fd_ = -1;
};

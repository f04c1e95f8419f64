#pragma once
#include <optional>
#include <string>

// One running editor per user and display: a lock named after the window class
// and the display, held for the life of the process (the system drops it when
// the process ends, also on a crash). Beside the lock the first editor listens
// on a local socket, so that a second start can hand it a sound to open.
class SingleInstance {
 public:
  enum class Outcome { First, AlreadyRunning, Unchecked };

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome Claim(const std::string& className);

  // A second start: gives the path to the editor holding the lock of this
  // class. True once the path is written to it; false when nobody listens.
  static bool HandOver(const std::string& className, const std::string& path);
  // The first: a path handed over since the last call, if any; never blocks
  // for long (a hand-over that stalls is dropped after a second).
  std::optional<std::string> TakeHandedOverPath();

  // The hand-over socket beside the lock.
  static std::string SocketPath(const std::string& className);

  // The lock's file for a class on the display named by $DISPLAY (or Wayland's).
  static std::string LockPath(const std::string& className);
  // ":0", ":0.0" and "unix:0.1" name the same display.
  static std::string DisplayIdentity(const std::string& display);

 private:
  int fd_ = -1;
  int listener_ = -1;
  std::string socketPath_;
};

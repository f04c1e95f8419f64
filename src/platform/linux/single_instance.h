#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// One running editor per user and display: a lock named after the window class
// and the display, held for the life of the process (the system drops it when
// the process ends, also on a crash). Beside the lock the first editor listens
// on a local socket, so that a second start can hand it a sound to open; only
// when the lock's folder is private (a real folder of this user that nobody
// else may enter), and only from a peer of the same user. One hand-over
// carries one or more paths, a NUL (which no path holds) between two.
class SingleInstance {
 public:
  enum class Outcome { First, AlreadyRunning, Unchecked };

  // How long one hand-over may take from its connection to its end; a client
  // slower than that, or silent, is hung up on.
  static constexpr std::chrono::milliseconds HandOverTime{2000};

  explicit SingleInstance(std::chrono::milliseconds handOverTime = HandOverTime) : handOverTime_(handOverTime) {}
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome Claim(const std::string& className);

  // A second start: gives the paths, in order, to the editor holding the lock
  // of this class. True once they are written to it; false when nobody of this
  // user listens (or the folder is not private), so the user is told instead.
  static bool HandOver(const std::string& className, const std::vector<std::string>& paths);
  // The first: the paths of one hand-over since the last call, in order; none
  // when nothing (or nothing well-formed) came. Never waits: a hand-over still
  // under way is read on further across calls.
  std::vector<std::string> TakeHandedOverPaths();
  // The paths of one hand-over's bytes; none when one of them is empty or
  // longer than a path may be.
  static std::vector<std::string> HandOverPaths(std::string_view bytes);

  // The hand-over socket beside the lock.
  static std::string SocketPath(const std::string& className);
  // A folder that may hold the socket: not a link, this user's, mode 0700.
  static bool IsPrivateFolder(const std::string& path);

  // The lock's file for a class on the display named by $DISPLAY (or Wayland's).
  static std::string LockPath(const std::string& className);
  // ":0", ":0.0" and "unix:0.1" name the same display.
  static std::string DisplayIdentity(const std::string& display);

 private:
  // A hand-over read so far.
  struct Pending {
    int fd;
    std::string bytes;
    std::chrono::steady_clock::time_point deadline;
  };
  void AcceptWaiting();

  std::chrono::milliseconds handOverTime_;
  int fd_ = -1;
  int listener_ = -1;
  std::string socketPath_;
  std::vector<Pending> pending_;
};

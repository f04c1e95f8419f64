#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One running editor per user session: a named mutex after the window class
// (Local\<class>), held for the life of the process (the system releases it
// when the process ends, also on a crash). Beside it the first editor reads a
// mailslot of the session, so that a second start can hand it a sound to
// open; only this user may write to it, and only well-formed paths are taken.
// One message carries one or more paths, a NUL (which no path holds) between two.
// The same interface as the Linux lock.
class SingleInstance {
 public:
  enum class Outcome { First, AlreadyRunning, Unchecked };

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome Claim(const std::string& className);

  // A second start: gives the paths (UTF-8), in order, to the editor holding
  // the mutex of this class. True once they are written to it; false when
  // nobody reads.
  static bool HandOver(const std::string& className, const std::vector<std::string>& paths);
  // The first: the paths of one message since the last call, in order; none
  // when nothing came. Never blocks; a message with a path that is no path is
  // dropped whole.
  std::vector<std::string> TakeHandedOverPaths();

  // The longest path Windows opens (32767 UTF-16 units), in UTF-8; also the
  // longest message, so several paths share it.
  static constexpr std::size_t MaxPathBytes = 3 * 32767;
  // What a hand-over may carry: well-formed UTF-8 of at most MaxPathBytes
  // without control characters.
  static bool IsHandOverPath(std::string_view bytes);
  // The paths of one message of at most MaxPathBytes; none when one of them
  // is no hand-over path.
  static std::vector<std::string> HandOverPaths(std::string_view message);

  // "Local\morvelanii_pro" for the class "morvelanii_pro".
  static std::string MutexName(const std::string& className);
  // "\\.\mailslot\morvelanii_pro-<session>": mailslots are machine-wide.
  static std::string MailslotName(const std::string& className);

 private:
  void* mutex_ = nullptr;     // a HANDLE
  void* mailslot_ = nullptr;  // a HANDLE; null when it could not be made
};

#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// One running editor per user session: a named mutex after the window class
// (Local\<class>), held for the life of the process (the system releases it
// when the process ends, also on a crash). Beside it the first editor reads a
// mailslot of the session, so that a second start can hand it a sound to
// open; only this user may write to it, and only well-formed paths are taken.
// The same interface as the Linux lock.
class SingleInstance {
 public:
  enum class Outcome { First, AlreadyRunning, Unchecked };

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome Claim(const std::string& className);

  // A second start: gives the path (UTF-8) to the editor holding the mutex of
  // this class. True once the path is written to it; false when nobody reads.
  static bool HandOver(const std::string& className, const std::string& path);
  // The first: a path handed over since the last call, if any; never blocks.
  // A message that is no path is dropped.
  std::optional<std::string> TakeHandedOverPath();

  // The longest path Windows opens (32767 UTF-16 units), in UTF-8.
  static constexpr std::size_t MaxPathBytes = 3 * 32767;
  // What a hand-over may carry: well-formed UTF-8 of at most MaxPathBytes
  // without control characters.
  static bool IsHandOverPath(std::string_view bytes);

  // "Local\morvelanii_pro" for the class "morvelanii_pro".
  static std::string MutexName(const std::string& className);
  // "\\.\mailslot\morvelanii_pro-<session>": mailslots are machine-wide.
  static std::string MailslotName(const std::string& className);

 private:
  void* mutex_ = nullptr;     // a HANDLE
  void* mailslot_ = nullptr;  // a HANDLE; null when it could not be made
};

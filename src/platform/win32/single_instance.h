#pragma once
#include <string>

// One running editor per user session: a named mutex after the window class
// (Local\<class>), held for the life of the process (the system releases it
// when the process ends, also on a crash). The same interface as the Linux lock.
class SingleInstance {
 public:
  enum class Outcome { First, AlreadyRunning, Unchecked };

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Outcome Claim(const std::string& className);

  // "Local\morvelanii_pro" for the class "morvelanii_pro".
  static std::string MutexName(const std::string& className);

 private:
  void* mutex_ = nullptr;  // a HANDLE
};

#include "platform/win32/single_instance.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

std::string SingleInstance::MutexName(const std::string& className) { return "Local\\" + className; }

SingleInstance::Outcome SingleInstance::Claim(const std::string& className) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, WideFromUtf8(MutexName(className)).c_str());
  if (mutex == nullptr) return Outcome::Unchecked;
  // The mutex is only named, never waited on: whoever created it first is the editor.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return Outcome::AlreadyRunning;
  }
  mutex_ = mutex;
  return Outcome::First;
}

SingleInstance::~SingleInstance() {
  if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

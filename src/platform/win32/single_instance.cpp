/*
 * Decides which process of a session is the editor and carries a path from a later start to it.
 * Claim creates the mutex, then the mailslot; a start told AlreadyRunning can call HandOver, which
 * writes the path as one message. The first process polls TakeHandedOverPath, which takes at most
 * one message per call.
 */
#include "platform/win32/single_instance.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

std::string SingleInstance::MutexName(const std::string& className) { return "Local\\" + className; }

std::string SingleInstance::MailslotName(const std::string& className) {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return "\\\\.\\mailslot\\" + className + "-" + std::to_string(session);
}

SingleInstance::Outcome SingleInstance::Claim(const std::string& className) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, WideFromUtf8(MutexName(className)).c_str());
  if (mutex == nullptr) return Outcome::Unchecked;
  // The mutex is only named, never waited on: whoever created it first is the editor.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Closes only this process's handle; the name lives on while the first editor holds its own.
    CloseHandle(mutex);
    return Outcome::AlreadyRunning;
  }
  mutex_ = mutex;
  // Messages of any size; reads return at once.
  HANDLE mailslot = CreateMailslotW(WideFromUtf8(MailslotName(className)).c_str(), 0, 0, nullptr);
  // Without a mailslot the claim still stands as First, and TakeHandedOverPath then returns
  // nothing.
  if (mailslot != INVALID_HANDLE_VALUE) mailslot_ = mailslot;
  return Outcome::First;
}

bool SingleInstance::HandOver(const std::string& className, const std::string& path) {
  if (path.empty()) return false;
  HANDLE slot = CreateFileW(WideFromUtf8(MailslotName(className)).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (slot == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A partly written path counts as not sent.
  const bool sent = WriteFile(slot, path.data(), static_cast<DWORD>(path.size()), &written, nullptr) != 0 &&
                    written == path.size();
  CloseHandle(slot);
  return sent;
}

std::optional<std::string> SingleInstance::TakeHandedOverPath() {
  if (mailslot_ == nullptr) return std::nullopt;
  DWORD next = 0;
  DWORD count = 0;
  if (!GetMailslotInfo(static_cast<HANDLE>(mailslot_), nullptr, &next, &count, nullptr) ||
      next == MAILSLOT_NO_MESSAGE)
    return std::nullopt;
  // `next` is the waiting message's size in bytes, so the buffer takes it whole: a 12-byte path
  // gets 12 bytes.
  std::string path(next, '\0');
  DWORD read = 0;
  if (!ReadFile(static_cast<HANDLE>(mailslot_), path.data(), next, &read, nullptr)) return std::nullopt;
  path.resize(read);
  if (path.empty()) return std::nullopt;
  return path;
}

SingleInstance::~SingleInstance() {
  if (mailslot_ != nullptr) CloseHandle(static_cast<HANDLE>(mailslot_));
  if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

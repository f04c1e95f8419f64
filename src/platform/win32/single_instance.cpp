#include "platform/win32/single_instance.h"

#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/utf8_text.h"
#include "platform/win32/wide_text.h"

namespace {

// Messages read in one call at most; more wait for the next frame.
constexpr int MaxMessagesPerCall = 8;

// The user this process runs as; empty when its token cannot be read.
std::vector<BYTE> CurrentUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  const bool read = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  if (!read) return {};
  return user;
}

PSID SidOf(std::vector<BYTE>& user) { return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid; }

// A descriptor owned by and granting access to the current user alone (no
// inherited entries); freed with LocalFree. Null when it cannot be made.
PSECURITY_DESCRIPTOR OwnDescriptor() {
  std::vector<BYTE> user = CurrentUser();
  LPWSTR sid = nullptr;
  if (user.empty() || !ConvertSidToStringSidW(SidOf(user), &sid)) return nullptr;
  const std::wstring sddl = std::wstring(L"O:") + sid + L"D:P(A;;GA;;;" + sid + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return descriptor;
}

// True when the handle's object is known to be another user's. Where the
// system tells no owner, the reader's own descriptor is what is left.
bool OwnedByAnotherUser(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  std::vector<BYTE> user = CurrentUser();
  const bool other = owner != nullptr && !user.empty() && !EqualSid(owner, SidOf(user));
  LocalFree(descriptor);
  return other;
}

}  // namespace

bool SingleInstance::IsHandOverPath(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > MaxPathBytes) return false;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const std::size_t size = Utf8CharacterSize(bytes, at);
    // A control character (NUL among them) is in no Windows path.
    if (byte < 0x20 || byte == 0x7F || (size == 1 && byte >= 0x80)) return false;
    at += size;
  }
  return true;
}

std::vector<std::string> SingleInstance::HandOverPaths(std::string_view message) {
  if (message.size() > MaxPathBytes) return {};
  std::vector<std::string> paths;
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(message.find('\0', at), message.size());
    if (!IsHandOverPath(message.substr(at, end - at))) return {};
    paths.emplace_back(message.substr(at, end - at));
    if (end == message.size()) return paths;
    at = end + 1;
  }
}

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
    CloseHandle(mutex);
    return Outcome::AlreadyRunning;
  }
  mutex_ = mutex;
  // Only this user may write to it; longer messages are refused by the system;
  // reads return at once. Without such a descriptor there is no mailslot: a
  // second start then tells the user that an editor runs.
  if (PSECURITY_DESCRIPTOR descriptor = OwnDescriptor()) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HANDLE mailslot = CreateMailslotW(WideFromUtf8(MailslotName(className)).c_str(), MaxPathBytes, 0, &attributes);
    if (mailslot != INVALID_HANDLE_VALUE) mailslot_ = mailslot;
    LocalFree(descriptor);
  }
  return Outcome::First;
}

bool SingleInstance::HandOver(const std::string& className, const std::vector<std::string>& paths) {
  std::string message;
  for (const std::string& path : paths) message += (message.empty() ? "" : std::string(1, '\0')) + path;
  if (paths.empty() || HandOverPaths(message).size() != paths.size()) return false;
  HANDLE slot = CreateFileW(WideFromUtf8(MailslotName(className)).c_str(), GENERIC_WRITE | READ_CONTROL,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (slot == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A mailslot of this name made by another user would read our paths.
  const bool sent = !OwnedByAnotherUser(slot) &&
                    WriteFile(slot, message.data(), static_cast<DWORD>(message.size()), &written, nullptr) != 0 &&
                    written == message.size();
  CloseHandle(slot);
  return sent;
}

std::vector<std::string> SingleInstance::TakeHandedOverPaths() {
  if (mailslot_ == nullptr) return {};
  for (int message = 0; message < MaxMessagesPerCall; ++message) {
    DWORD next = 0;
    DWORD count = 0;
    if (!GetMailslotInfo(static_cast<HANDLE>(mailslot_), nullptr, &next, &count, nullptr) ||
        next == MAILSLOT_NO_MESSAGE)
      return {};
    // An empty message still has to be read to get past it.
    std::string path(next > 0 ? next : 1, '\0');
    DWORD read = 0;
    // A message that fails to read (as an empty one does under Wine) is passed over like a bad one.
    if (!ReadFile(static_cast<HANDLE>(mailslot_), path.data(), static_cast<DWORD>(path.size()), &read, nullptr))
      continue;
    path.resize(read);
    if (std::vector<std::string> paths = HandOverPaths(path); !paths.empty()) return paths;
  }
  return {};
}

SingleInstance::~SingleInstance() {
  if (mailslot_ != nullptr) CloseHandle(static_cast<HANDLE>(mailslot_));
  if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

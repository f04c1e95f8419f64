/*
 * Turns a folder's identity on disk into a named mutex and takes it for the caller. Lock returns
 * null only when it did not wait and another thread holds the mutex; when no lock can be made, it
 * returns a plain Held and the caller goes on unlocked.
 */
#include "platform/win32/folder_locks.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>

#include "base/file_system.h"

namespace {

// Takes over a mutex already acquired; destroy it on the thread that called Lock, as Windows lets
// only the owner release it.
class HeldMutex : public FolderLocks::Held {
 public:
  explicit HeldMutex(HANDLE mutex) : mutex_(mutex) {}
  ~HeldMutex() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  HeldMutex(const HeldMutex&) = delete;
  HeldMutex& operator=(const HeldMutex&) = delete;

 private:
  HANDLE mutex_;
};

}  // namespace

std::wstring SystemFolderLocks::MutexName(const std::string& folder) {
  const std::filesystem::path path = PathFromUtf8(folder.empty() ? "." : folder);
  if (path.empty()) return {};
  // Windows opens a directory this way only with FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return {};
  // The name takes 43 characters: 18 of prefix, 8 digits, a dash and 16 digits.
  wchar_t name[64];
  std::swprintf(name, 64, L"morvelanii-export-%08lx-%08lx%08lx", static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
  return name;
}

std::unique_ptr<FolderLocks::Held> SystemFolderLocks::Lock(const std::string& folder, bool wait) {
  const std::wstring name = MutexName(folder);
  if (name.empty()) return std::make_unique<Held>();
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return std::make_unique<Held>();
  // An abandoned mutex (its holder ended without letting go) is ours now.
  const DWORD waited = WaitForSingleObject(mutex, wait ? INFINITE : 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return std::make_unique<HeldMutex>(mutex);
  CloseHandle(mutex);
  return waited == WAIT_TIMEOUT ? nullptr : std::make_unique<Held>();
}

#include "base/file_system.h"

#include <cerrno>
#include <cwchar>
#include <string_view>

std::filesystem::path PathFromUtf8(const std::string& utf8Path) {
  // The char8_t view makes the path constructor read the bytes as UTF-8 rather than in the
  // system's narrow encoding.
  const std::u8string_view bytes(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size());
#ifdef _WIN32
  // The conversion to UTF-16 throws on malformed bytes (a name cut inside a character).
  try {
    return std::filesystem::path(bytes);
  } catch (const std::exception&) {
    return {};
  }
#else
  return std::filesystem::path(bytes);
#endif
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string bytes = path.u8string();
  return std::string(bytes.begin(), bytes.end());
}

#ifdef _WIN32

std::FILE* OpenFile(const std::string& utf8Path, const char* mode) {
  const std::filesystem::path path = PathFromUtf8(utf8Path);
  // Malformed UTF-8 arrives here as an empty path, so it fails like a file that does not open.
  if (path.empty()) return nullptr;
  // Mode strings such as "rb" are ASCII, so widening them one char at a time is exact.
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
}

// The C library's documented flag values (<fcntl.h>, <share.h> and
// <sys/stat.h> are platform headers the core leaves out). _O_CREAT with
// _O_EXCL is the system's CREATE_NEW.
constexpr int kWriteOnly = 0x0001, kNotInherited = 0x0080, kCreate = 0x0100, kExclusive = 0x0400, kBinary = 0x8000;
constexpr int kShareNone = 0x10;
constexpr int kReadable = 0x0100, kWritable = 0x0080;
extern "C" int __cdecl _close(int fd);  // of <io.h>

std::FILE* CreateNewFile(const std::string& utf8Path) {
  const std::filesystem::path path = PathFromUtf8(utf8Path);
  if (path.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  int fd = -1;
  const errno_t opened = _wsopen_s(&fd, path.c_str(), kWriteOnly | kNotInherited | kCreate | kExclusive | kBinary,
                                   kShareNone, kReadable | kWritable);
  if (opened != 0 || fd < 0) {
    errno = opened != 0 ? opened : EIO;
    return nullptr;
  }
  std::FILE* file = _wfdopen(fd, L"wb");
  if (file == nullptr) _close(fd);
  return file;
}

int Seek64(std::FILE* file, std::int64_t offset, int whence) { return _fseeki64(file, offset, whence) == 0 ? 0 : -1; }

std::int64_t Tell64(std::FILE* file) { return _ftelli64(file); }

#else

std::FILE* OpenFile(const std::string& utf8Path, const char* mode) { return std::fopen(utf8Path.c_str(), mode); }

// "x": O_CREAT | O_EXCL, which never follows a link at the name; "e": O_CLOEXEC.
std::FILE* CreateNewFile(const std::string& utf8Path) { return std::fopen(utf8Path.c_str(), "wbxe"); }

// `long` is 64 bits on the 64-bit Linux this builds for.
int Seek64(std::FILE* file, std::int64_t offset, int whence) {
  return std::fseek(file, static_cast<long>(offset), whence) == 0 ? 0 : -1;
}

std::int64_t Tell64(std::FILE* file) { return std::ftell(file); }

#endif

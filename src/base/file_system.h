#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// The file calls that differ between systems, written once so that callers
// need no system checks. Paths are UTF-8 everywhere in the program; offsets
// are 64-bit (a `long` is 32 bits on Windows).

// fopen of a UTF-8 path (on Windows through the wide-character call, so any
// name opens whatever the code page). Null when it does not open, also when
// the path is not valid UTF-8 there.
std::FILE* OpenFile(const std::string& utf8Path, const char* mode);

// A new file opened for writing in binary mode, made only when nothing at all
// stands at the name, not even a dangling link (so none is ever followed).
// Null when it does not open, with errno saying why (EEXIST: something is there).
std::FILE* CreateNewFile(const std::string& utf8Path);

// The characters that end a folder in a path: '/' on Linux; on Windows also
// '\\' and the ':' of a drive ("C:loop.wav").
#ifdef _WIN32
inline constexpr const char* kFolderSeparators = "/\\:";
#else
inline constexpr const char* kFolderSeparators = "/";
#endif

// fseek / ftell with 64-bit offsets: 0 / the position on success, -1 on failure.
int Seek64(std::FILE* file, std::int64_t offset, int whence);
std::int64_t Tell64(std::FILE* file);

// A filesystem path from UTF-8 bytes (libstdc++ on Windows would widen a
// narrow string byte by byte); empty when the bytes are not valid UTF-8 there.
std::filesystem::path PathFromUtf8(const std::string& utf8Path);
// The path as UTF-8 bytes.
std::string Utf8FromPath(const std::filesystem::path& path);

#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The few whole-file operations the core needs, kept in one place so that
// another platform can change them without touching the callers.

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The file opened for reading in binary mode; null when it does not open.
FileHandle OpenForReading(const std::string& fileName);

// Removes the file if it is one (or a link standing in its place), never a
// folder of that name.
void RemoveFileOnly(const std::string& fileName);

// Whether the file can be opened for reading.
bool FileOpens(const std::string& fileName);

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& fileName);

// The bytes from the stream's position to its end, or nothing on a read error.
std::optional<std::vector<std::uint8_t>> ReadRemainingBytes(std::FILE* file);

// Creates or truncates the file and writes the bytes. False on any create,
// write or close error.
bool WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

// Writes the bytes to a temporary file beside `fileName` and renames it over
// `fileName`, so that a failed write leaves the old file as it was. False on
// any error; the temporary file is then removed.
bool ReplaceWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

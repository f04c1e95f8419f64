#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// The few whole-file operations the core needs, kept in one place so that
// another platform can change them without touching the callers.

// How a file call went: fine, or why not, in the system's words (an errno
// value caught at the failing call, or NotRegularFile below).
struct [[nodiscard]] FileResult {
  std::error_code error;

  bool Ok() const { return !error; }
  // "No space left on device", "not a regular file", ...; empty when it went well.
  std::string Reason() const { return error ? error.message() : std::string(); }
  // Refused because the path names a folder, a FIFO, a device or a socket.
  bool NotRegularFile() const;
  // Refused because the file holds more bytes than the reader's cap.
  bool TooLarge() const;
};

// The refusal NotRegularFile() recognises.
FileResult NotRegularFileResult();

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
  FileHandle file;  // null when it did not open
  FileResult result;
};

struct BytesRead {
  std::vector<std::uint8_t> bytes;  // empty when the read failed
  FileResult result;
};

// A regular file (or a link to one) opened for reading in binary mode.
// Anything else is refused before it is opened, so that a FIFO never holds
// the program waiting for a writer. A file swapped for a FIFO between the
// check and the open would still block: nobody does that to their own sounds.
OpenedFile OpenForReading(const std::string& fileName);

// Removes the file if it is one (or a link standing in its place), never a
// folder of that name.
void RemoveFileOnly(const std::string& fileName);

// Whether the file is a regular file that opens for reading.
bool RegularFileOpens(const std::string& fileName);

// The bytes of a regular file of at most `maxBytes` bytes; a longer one is
// refused as TooLarge before its bytes are held, so that a huge (or sparse)
// file never becomes a huge allocation.
BytesRead ReadWholeFile(const std::string& fileName, std::size_t maxBytes);

// The bytes from the stream's position to its end, at most `maxBytes` of them
// (TooLarge past that).
BytesRead ReadRemainingBytes(std::FILE* file, std::size_t maxBytes);

// Writes the bytes to a new temporary file beside `fileName` and renames it
// over `fileName` (see ReplacingFile): whatever stood there, a link too, is
// replaced whole or left as it was, never written through. A device, FIFO or
// socket at the name, or a link to one, is refused. The reason of the first
// failing call.
FileResult WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

// The same write, under the name of the callers whose point is that a failed
// write leaves the old file as it was.
FileResult ReplaceWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

#pragma once
#include <cstdio>
#include <string>

#include "base/byte_file.h"

// A file written whole or not at all: its bytes go to a new temporary file
// made exclusively in the folder of the final name (never through a link, and
// named so that nobody can lay anything there beforehand), and Commit renames
// it over the final name. Whatever stood there is replaced, never written
// through: a link is replaced by the file and its target stays untouched.
// Until committed, the temporary file is removed on destruction, so a failed
// write leaves nothing of its own and touches nothing else. The temporary name
// is short whatever the final one (".mv" + 6 letters + ".tmp"), so a final name
// at the system's length limit still works.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string fileName);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Null when the temporary file could not be made; Opened() then says why.
  std::FILE* Stream() const { return stream_.get(); }
  const FileResult& Opened() const { return opened_; }

  // Closes the temporary file and renames it over the final name. On an
  // error (often a full disk, seen only when the buffer is flushed) the
  // temporary file is removed and the final name left as it was.
  FileResult Commit();

 private:
  void Discard();

  std::string fileName_;
  std::string temporary_;  // empty once committed or discarded
  FileHandle stream_;
  FileResult opened_;
};

#pragma once
#include <memory>
#include <string>

// Keeps two exports, in one process or two, from writing into one folder at
// the same time (two runs with different settings would leave a mix of
// both). The system's lock, which it drops when the holder ends, also on a
// crash.
class FolderLocks {
 public:
  // The lock of one folder, held while this lives.
  class Held {
   public:
    virtual ~Held() = default;
  };

  virtual ~FolderLocks() = default;
  // Takes the lock of `folder` ("" is the current folder), waiting for it
  // when `wait`. Null only when another holder has it and `wait` is false. A
  // folder that cannot be locked at all (gone, or on a file system without
  // locks) is given as held: its writes then fail or go on without it.
  virtual std::unique_ptr<Held> Lock(const std::string& folder, bool wait) = 0;
};

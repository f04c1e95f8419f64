/*
 * Ties an exclusive flock on a folder to the returned object's life; null means only that someone
 * else holds it.
 */
#include "platform/linux/folder_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

class HeldFolder : public FolderLocks::Held {
 public:
  explicit HeldFolder(int fd) : fd_(fd) {}
  ~HeldFolder() override { close(fd_); }  // closing drops the lock
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<FolderLocks::Held> SystemFolderLocks::Lock(const std::string& folder, bool wait) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Not null, though nothing is locked: a folder that cannot be opened does not count as busy.
  if (fd < 0) return std::make_unique<Held>();
  while (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno == EINTR) continue;
    // Read before close, which may overwrite errno.
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? nullptr : std::make_unique<Held>();
  }
  return std::make_unique<HeldFolder>(fd);
}

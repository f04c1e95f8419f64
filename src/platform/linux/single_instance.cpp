#include "platform/linux/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A folder of this user for the lock. $XDG_RUNTIME_DIR is the session's own
// choice (it may be a link); the fallback in /tmp is anyone's to plant, so it
// must be a real folder.
bool IsOwnDirectory(const std::string& path, bool followLink) {
  struct stat info{};
  if (path.empty() || (followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

std::string RuntimeDirectory() {
  const std::string xdg = Env("XDG_RUNTIME_DIR");
  if (IsOwnDirectory(xdg, true)) return xdg;
  const std::string fallback = "/tmp/morvelanii-" + std::to_string(getuid());
  mkdir(fallback.c_str(), 0700);
  return IsOwnDirectory(fallback, false) ? fallback : "";
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

constexpr std::size_t MaxPathBytes = 4096;
// One hand-over: room for the stems of a chart, still a bounded read.
constexpr std::size_t MaxHandOverBytes = 64 * 1024;
constexpr int HandOverWaitMs = 1000;
// Hand-overs read at once; more wait in the listen queue.
constexpr std::size_t MaxPending = 8;

// The socket's address; false when the path does not fit in one.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // A path exactly as long as the array is refused too, because the terminating zero needs a byte:
  // with Linux's 108 bytes, 107 characters fit.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The user of the process at the other end of a connected (or listening) socket.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == geteuid();
}

// Writes all of `bytes`, waiting at most HandOverWaitMs for room.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, HandOverWaitMs) <= 0) return false;
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

enum class ReadState { Waiting, Ended, Failed };

// Whatever has arrived, without waiting: Ended at the writer's end, Failed on
// an error or past MaxHandOverBytes.
ReadState ReadAvailable(int fd, std::string& bytes) {
  char buffer[512];
  while (true) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::Waiting : ReadState::Failed;
    if (n == 0) return ReadState::Ended;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > MaxHandOverBytes) return ReadState::Failed;
  }
}

// Listens on the socket beside the lock; the lock's holder alone gets here,
// so an old socket file is left over from an editor that ended and goes.
int Listen(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, address)) return -1;
  // Non-blocking, so that accept4 returns at once if a client disappears between the poll and the
  // accept.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // bind fails when the file already exists, so it has to go first.
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string SingleInstance::SocketPath(const std::string& className) {
  const std::string lock = LockPath(className);
  // Cuts the five characters of ".lock", so "x.lock" becomes "x.sock".
  return lock.empty() ? "" : lock.substr(0, lock.size() - 5) + ".sock";
}

bool SingleInstance::IsPrivateFolder(const std::string& path) {
  struct stat info{};
  return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 0777) == 0700;
}

std::vector<std::string> SingleInstance::HandOverPaths(std::string_view bytes) {
  std::vector<std::string> paths;
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    if (end == at || end - at > MaxPathBytes) return {};
    paths.emplace_back(bytes.substr(at, end - at));
    if (end == bytes.size()) return paths;
    at = end + 1;
  }
}

bool SingleInstance::HandOver(const std::string& className, const std::vector<std::string>& paths) {
  std::string bytes;
  for (const std::string& path : paths) bytes += (bytes.empty() ? "" : std::string(1, '\0')) + path;
  const std::string socketPath = SocketPath(className);
  sockaddr_un address;
  if (paths.empty() || HandOverPaths(bytes).size() != paths.size() || bytes.size() > MaxHandOverBytes ||
      !SocketAddress(socketPath, address) || !IsPrivateFolder(FolderOf(socketPath)))
    return false;
  // Not blocking: a first editor that stopped taking hand-overs fills its queue,
  // and this start then tells the user instead of waiting.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    PeerIsThisUser(fd) && WriteAll(fd, bytes);
  close(fd);
  return sent;
}

void SingleInstance::AcceptWaiting() {
  while (pending_.size() < MaxPending) {
    // A look first: accept makes a socket even when nobody waits, every frame.
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;  // none waiting (or a passing error): look again next frame
    if (!PeerIsThisUser(client)) {
      close(client);
      continue;
    }
    pending_.push_back({client, "", std::chrono::steady_clock::now() + handOverTime_});
  }
}

std::vector<std::string> SingleInstance::TakeHandedOverPaths() {
  if (listener_ < 0) return {};
  AcceptWaiting();
  const auto now = std::chrono::steady_clock::now();
  for (auto it = pending_.begin(); it != pending_.end();) {
    const ReadState state = ReadAvailable(it->fd, it->bytes);
    if (state == ReadState::Waiting && now < it->deadline) {
      ++it;
      continue;
    }
    close(it->fd);
    const std::string bytes = std::move(it->bytes);
    it = pending_.erase(it);
    if (state != ReadState::Ended) continue;
    if (std::vector<std::string> paths = HandOverPaths(bytes); !paths.empty()) return paths;
  }
  return {};
}

std::string SingleInstance::DisplayIdentity(const std::string& display) {
  std::string host;
  std::string number = display;
  if (const auto colon = display.rfind(':'); colon != std::string::npos) {
    host = display.substr(0, colon);
    number = display.substr(colon + 1);
  }
  if (const auto dot = number.find('.'); dot != std::string::npos) number.erase(dot);
  if (host == "unix" || host == "localhost") host.clear();
  // "unix:0.1" splits into "unix" and "0.1"; the screen and the local host are dropped, which
  // leaves "_0", the same as for ":0". A name without a colon is taken whole as the number.
  std::string identity = host + "_" + number;
  for (char& c : identity) {
    // A slash would turn the lock's file name into a path through another directory.
    if (c == '/') c = '_';
  }
  return identity;
}

std::string SingleInstance::LockPath(const std::string& className) {
  const std::string runtime = RuntimeDirectory();
  if (runtime.empty()) return "";
  std::string display = Env("DISPLAY");
  if (display.empty()) display = "wayland-" + Env("WAYLAND_DISPLAY");
  return runtime + "/" + className + "-" + DisplayIdentity(display) + ".lock";
}

SingleInstance::Outcome SingleInstance::Claim(const std::string& className) {
  const std::string path = LockPath(className);
  if (path.empty()) return Outcome::Unchecked;
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return Outcome::Unchecked;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    socketPath_ = SocketPath(className);
    if (IsPrivateFolder(FolderOf(socketPath_))) listener_ = Listen(socketPath_);
    return Outcome::First;
  }
  const bool held = errno == EWOULDBLOCK;
  close(fd_);
  fd_ = -1;
  return held ? Outcome::AlreadyRunning : Outcome::Unchecked;
}

SingleInstance::~SingleInstance() {
  for (const Pending& pending : pending_) close(pending.fd);
  if (listener_ >= 0) {
    close(listener_);
    unlink(socketPath_.c_str());  // still ours: the lock is held until below
  }
  if (fd_ >= 0) close(fd_);
}

/*
 * Lets one editor per user and display hold a file lock, and lets a later start send it a path
 * over a Unix socket beside that lock. Claim has to succeed before TakeHandedOverPath can return
 * anything, since it opens the listener. HandOver works without a claim: it derives the socket's
 * name from the environment again, so both processes need the same display and runtime directory.
 * The message has no header or length; the path ends where the sender closes its end.
 */
#include "platform/linux/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsPrivateDirectory(const std::string& path) {
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

std::string RuntimeDirectory() {
  const std::string xdg = Env("XDG_RUNTIME_DIR");
  if (IsPrivateDirectory(xdg)) return xdg;
  const std::string fallback = "/tmp/morvelanii-" + std::to_string(getuid());
  // The result is ignored because the directory may exist from an earlier run; the check below
  // decides whether it is usable.
  mkdir(fallback.c_str(), 0700);
  return IsPrivateDirectory(fallback) ? fallback : "";
}

constexpr std::size_t MaxPathBytes = 4096;
constexpr int HandOverWaitMs = 1000;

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

// Writes all of `bytes`, waiting at most HandOverWaitMs for room.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    pollfd ready{fd, POLLOUT, 0};
    // The wait starts anew for each piece, so it limits a stall and not the whole transfer.
    if (poll(&ready, 1, HandOverWaitMs) <= 0) return false;
    // Without MSG_NOSIGNAL, a reader that has gone away would end this process with SIGPIPE
    // instead of giving an error.
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Everything up to the writer's end, at most MaxPathBytes; empty when it stalls.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[512];
  // With exactly 4096 bytes read the loop runs once more to see the writer's end; anything longer
  // leaves it and is dropped whole, not cut short.
  while (bytes.size() <= MaxPathBytes) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, HandOverWaitMs) <= 0) return "";
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "";
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return "";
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

bool SingleInstance::HandOver(const std::string& className, const std::string& path) {
  sockaddr_un address;
  if (path.empty() || path.size() > MaxPathBytes || !SocketAddress(SocketPath(className), address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // True means the bytes reached the socket, not that the editor has read them. The close that
  // follows is what marks the end of the path for ReadAll.
  const bool sent =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && WriteAll(fd, path);
  close(fd);
  return sent;
}

std::optional<std::string> SingleInstance::TakeHandedOverPath() {
  if (listener_ < 0) return std::nullopt;
  while (true) {
    // A look first: accept makes a socket even when nobody waits, every frame.
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0) return std::nullopt;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return std::nullopt;  // none waiting (or a passing error): look again next frame
    std::string path = ReadAll(client);
    close(client);
    // An empty, stalled or overlong hand-over, or one with a zero byte that would cut the path
    // short in C calls, is skipped and the next waiting client is tried.
    if (!path.empty() && path.find('\0') == std::string::npos) return path;
  }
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
  // Close-on-exec matters here: a program started by the editor would otherwise inherit the
  // descriptor and keep the lock after the editor ends.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return Outcome::Unchecked;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    socketPath_ = SocketPath(className);
    // A failed listener does not change the outcome: this is still the first editor, only without
    // hand-overs.
    listener_ = Listen(socketPath_);
    return Outcome::First;
  }
  // Read before close, which may change errno. Only a lock held elsewhere means a running editor;
  // other errors leave the question open.
  const bool held = errno == EWOULDBLOCK;
  close(fd_);
  fd_ = -1;
  return held ? Outcome::AlreadyRunning : Outcome::Unchecked;
}

SingleInstance::~SingleInstance() {
  if (listener_ >= 0) {
    close(listener_);
    unlink(socketPath_.c_str());  // still ours: the lock is held until below
  }
  // Closing releases the lock. The lock file stays on disk and is opened again by the next start.
  if (fd_ >= 0) close(fd_);
}

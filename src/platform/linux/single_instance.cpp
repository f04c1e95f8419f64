#include "platform/linux/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  mkdir(fallback.c_str(), 0700);
  return IsPrivateDirectory(fallback) ? fallback : "";
}

}  // namespace

std::string SingleInstance::DisplayIdentity(const std::string& display) {
  std::string host;
  std::string number = display;
  if (const auto colon = display.rfind(':'); colon != std::string::npos) {
    host = display.substr(0, colon);
    number = display.substr(colon + 1);
  }
  if (const auto dot = number.find('.'); dot != std::string::npos) number.erase(dot);
  if (host == "unix" || host == "localhost") host.clear();
  std::string identity = host + "_" + number;
  for (char& c : identity) {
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
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return Outcome::Unchecked;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::First;
  const bool held = errno == EWOULDBLOCK;
  close(fd_);
  fd_ = -1;
  return held ? Outcome::AlreadyRunning : Outcome::Unchecked;
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) close(fd_);
}

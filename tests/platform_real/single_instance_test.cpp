/*
 * Checks SingleInstance with real lock files, Unix sockets and forked children acting as another
 * user. Claim takes a lock named after the class and the display and, where the runtime folder
 * allows it, opens a socket beside it. A later start sends its paths there with HandOver, and the
 * first one collects them with TakeHandedOverPaths, one hand-over per call. XDG_RUNTIME_DIR and
 * DISPLAY steer all of this and belong to the whole process, so they must be set before the calls
 * that depend on them.
 */
#include "platform/linux/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "support/test_files.h"

using Paths = std::vector<std::string>;

// The screen number after the display number is dropped, and "unix" and "localhost" count as no
// host. Colons and slashes become underscores, but a dot in the host part stays, as in "org.x".
TEST(SingleInstance, NamesOfOneDisplayGiveOneIdentity) {
  const struct {
    const char* display;
    const char* identity;
  } cases[] = {
      {":0", "_0"},           {":0.0", "_0"},        {":0.1", "_0"},          {"unix:0", "_0"},
      {"localhost:10.0", "_10"}, {"otherhost:10.0", "otherhost_10"}, {":99", "_99"},
      {"/tmp/launch-x/org.x:0", "_tmp_launch-x_org.x_0"},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleInstance::DisplayIdentity(c.display), c.identity) << c.display;
}

class SingleInstanceLock : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder();
    // Mode 0700, because a folder that others can enter gets no socket, and the tests here should
    // not depend on the umask.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    setenv("DISPLAY", ":41.0", 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(SingleInstanceLock, SecondClaimOnTheSameDisplayFindsTheFirstUntilItEnds) {
  // The display ":41.0" appears in the file name as "_41".
  EXPECT_EQ(SingleInstance::LockPath("morvelanii_pro"), (folder_ / "morvelanii_pro-_41.lock").string());
  {
    SingleInstance first;
    ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
    // Both objects live in one process, so the lock has to tell holders apart even there, not just
    // between processes.
    SingleInstance second;
    EXPECT_EQ(second.Claim("morvelanii_pro"), SingleInstance::Outcome::AlreadyRunning);
    // The display is read again at each claim: ":42" leads to a different lock file, which is free
    // although `first` still holds its own.
    setenv("DISPLAY", ":42", 1);
    SingleInstance otherDisplay;
    EXPECT_EQ(otherDisplay.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
    setenv("DISPLAY", ":41", 1);
  }
  // The holders above ended with their block, and that alone has to free the lock.
  SingleInstance afterTheFirstEnded;
  EXPECT_EQ(afterTheFirstEnded.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
}

// A socket's path must fit in 108 bytes: the hand-over tests run in a short
// private folder, as the runtime folder of a session is (/run/user/1000).
class HandOver : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array. It creates
    // the folder with mode 0700, which is why no permissions call follows.
    char name[] = "/tmp/mvl-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    setenv("DISPLAY", ":41.0", 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(HandOver, ASecondStartHandsItsPathToTheFirst) {
  SingleInstance first;
  ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
  EXPECT_EQ(SingleInstance::SocketPath("morvelanii_pro"), (folder_ / "morvelanii_pro-_41.sock").string());
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{}) << "nothing handed over yet";

  const std::string path = "/home/chartmaker/loops/ドラム loop.wav";
  // Both hand-overs succeed before the first instance asks for anything: the sender does not
  // depend on the receiver's next frame.
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", {path}));
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", {"/second.ogg"}));
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{path});
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{"/second.ogg"}) << "in the order they came";
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{});

  // Several sounds of one start come together, in their order.
  const Paths stems = {"/stems/drums.wav", path, "/stems/bass.ogg"};
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", stems));
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", {"/after.wav"}));
  // The three stems come back as one batch, and the later "/after.wav" is not merged into it
  // although it is already waiting.
  EXPECT_EQ(first.TakeHandedOverPaths(), stems);
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{"/after.wav"});

  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {})) << "no path, nothing to hand over";
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {""}));
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {"/a.wav", ""})) << "an empty one among them";
  // The explicit length of 13 keeps the NUL inside the string. On the socket a NUL separates
  // paths, so sending this one would turn it into two.
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {std::string("/a.wav\0/b.wav", 13)}))
      << "a NUL is in no path";
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{}) << "none of them was sent";
  // The class name is part of the socket's path, so this call looks for a socket that does not
  // exist.
  EXPECT_FALSE(SingleInstance::HandOver("other_class", {path})) << "nobody listens for another class";
}

TEST_F(HandOver, AfterTheFirstEndsNobodyTakesAHandOver) {
  {
    SingleInstance first;
    ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
  }
  EXPECT_FALSE(std::filesystem::exists(SingleInstance::SocketPath("morvelanii_pro"))) << "its socket went with it";
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {"/loop.wav"}));

  // A socket file left by an editor that crashed is replaced by the next first one.
  const std::string stale = SingleInstance::SocketPath("morvelanii_pro");
  // bind fails on a path that already exists, even a plain file like this one, so Claim has to
  // clear it away before it can listen.
  std::ofstream(stale) << "left over";
  SingleInstance next;
  ASSERT_EQ(next.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", {"/loop.wav"}));
  EXPECT_EQ(next.TakeHandedOverPaths(), Paths{"/loop.wav"});
}

TEST_F(SingleInstanceLock, ARuntimeFolderTooDeepForASocketStillLocks) {
  // The folder's 120-character name alone is over a socket path's 108 bytes, but is still valid as
  // a file name, so the lock file can be made there.
  const std::filesystem::path deep = folder_ / std::string(120, 'd');
  std::filesystem::create_directories(deep);
  // Made private so that the length of the path is the only thing that rules out the socket.
  std::filesystem::permissions(deep, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  SingleInstance first;
  ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
  SingleInstance second;
  EXPECT_EQ(second.Claim("morvelanii_pro"), SingleInstance::Outcome::AlreadyRunning);
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {"/loop.wav"})) << "so the second start tells the user";
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{});
}

namespace {

using namespace std::chrono_literals;

// Tests run as root; this is another user for a forked child to become.
constexpr uid_t OtherUser = 65534;

// Returns a connected socket that the caller must close, or -1. The path and its closing NUL must
// fit in sun_path, as they do in the short folder of the HandOver fixture.
int ConnectTo(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

bool Send(int fd, const std::string& bytes) {
  // Without MSG_NOSIGNAL, writing after the editor hung up would end the test program with
  // SIGPIPE; this way it just returns false.
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// True once the other end hangs up, waiting at most `limit`.
bool HungUpWithin(int fd, std::chrono::milliseconds limit) {
  pollfd ready{fd, POLLIN, 0};
  char byte;
  // poll also wakes for data, so only a recv of 0 bytes proves the hang-up. A timeout or a
  // received byte gives false.
  return poll(&ready, 1, static_cast<int>(limit.count())) == 1 && recv(fd, &byte, 1, 0) == 0;
}

// Runs `what` in a forked child acting as OtherUser; the files it touches stay
// root's (fsuid 0), so only the sockets see the other user. Its exit code.
int AsOtherUser(const std::function<int()>& what) {
  const pid_t child = fork();
  if (child == 0) {
    // seteuid moves the file-system user along with the effective one, so setfsuid has to come
    // after it. Exit code 90 means the switch failed, and 99 below that the child did not exit
    // normally.
    if (seteuid(OtherUser) != 0) _exit(90);
    setfsuid(0);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    _exit(what());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

}  // namespace

// No client stalls the editor, whatever it sends or fails to send: each is read
// in passing, hung up on when it takes too long, and the channel stays open
// for the next second start.
TEST_F(HandOver, NoClientStallsTheEditorOrGetsAnUnfitPathThrough) {
  // The time one client gets in all, passed to SingleInstance below; the pauses in the cases are
  // chosen around it.
  const auto allowed = 200ms;
  const struct {
    const char* what;
    std::function<void(const std::string& socket)> client;
    std::vector<Paths> taken;
  } cases[] = {
      {"connects and sends nothing",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         EXPECT_TRUE(HungUpWithin(fd, 5s)) << "is hung up on";
         close(fd);
       },
       {}},
      {"sends a byte at a time, slower than allowed",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         for (const char c : std::string("/slow/loop.wav")) {
           // 14 bytes at 40 ms each take about 560 ms, well over the 200 allowed. A send that
           // fails after the hang-up ends the loop early.
           if (!Send(fd, std::string(1, c))) break;
           std::this_thread::sleep_for(40ms);
         }
         close(fd);
       },
       {}},
      {"sends a path in pieces within the time",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         Send(fd, "/pieces/");
         // A pause of 30 ms stays within the limit, and the two pieces must join into one path:
         // closing the socket ends the message, not a gap in the data.
         std::this_thread::sleep_for(30ms);
         Send(fd, "loop.wav");
         close(fd);
       },
       {{"/pieces/loop.wav"}}},
      {"hangs up without a byte",
       [](const std::string& socket) { close(ConnectTo(socket)); },
       {}},
      {"sends more than any path",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         // 5001 bytes, more than the 4096 of Linux's PATH_MAX; the path is dropped whole, not cut
         // short.
         Send(fd, "/" + std::string(5000, 'a'));
         close(fd);
       },
       {}},
      {"sends several paths, a NUL between two",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         // Nine bytes: "/a.wav", the NUL and "/b". The pause falls inside the second path, so the
         // receiver must not take what has arrived so far as complete.
         Send(fd, std::string("/a.wav\0/b", 9));
         std::this_thread::sleep_for(30ms);
         Send(fd, ".wav");
         close(fd);
       },
       {{"/a.wav", "/b.wav"}}},
      {"sends an empty path among several",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         // Two NULs in a row enclose an empty path. The whole hand-over is refused, the good
         // "/a.wav" included.
         Send(fd, std::string("/a.wav\0\0/b.wav", 14));
         close(fd);
       },
       {}},
      {"ends its paths with a NUL",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         // A NUL stands between paths and does not end them, so this one is followed by an empty
         // last path and the batch is refused.
         Send(fd, std::string("/a.wav\0", 7));
         close(fd);
       },
       {}},
      {"sends one path longer than any among short ones",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         // The length limit holds for each path: a short one in front does not save the batch.
         Send(fd, std::string("/a.wav\0/", 8) + std::string(5000, 'a'));
         close(fd);
       },
       {}},
      {"sends more than any hand-over",
       [](const std::string& socket) {
         const int fd = ConnectTo(socket);
         std::string many;
         // Each path has 2001 characters, which is not too long by itself, but 40 of them with
         // their NULs make 80,080 bytes, so it is the total that is refused.
         for (int k = 0; k < 40; ++k) many += "/" + std::string(2000, 'a') + std::string(1, '\0');
         Send(fd, many + "/last.wav");
         close(fd);
       },
       {}},
      {"is another user",
       [](const std::string& socket) {
         // Exit code 0 shows that the child connected and sent its bytes, so the empty result
         // comes from the editor refusing them and not from a failed connection.
         EXPECT_EQ(AsOtherUser([&] {
                     const int fd = ConnectTo(socket);
                     return fd >= 0 && Send(fd, "/theirs.wav") ? 0 : 1;
                   }),
                   0)
             << "it reached the socket";
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SingleInstance first(allowed);
    ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
    std::atomic<bool> done{false};
    std::thread client([&] {
      c.client(SingleInstance::SocketPath("morvelanii_pro"));
      done = true;
    });
    // Frames until the client is done, and one after.
    std::vector<Paths> taken;
    auto slowest = 0ms;
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    for (bool last = false; !last && std::chrono::steady_clock::now() < giveUp;) {
      // `done` is read before the take, so one more take follows the client's end and picks up
      // what it sent last.
      last = done;
      const auto start = std::chrono::steady_clock::now();
      if (Paths paths = first.TakeHandedOverPaths(); !paths.empty()) taken.push_back(paths);
      slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start));
      std::this_thread::sleep_for(5ms);
    }
    client.join();
    EXPECT_EQ(taken, c.taken);
    // Half of the 200 ms a client may use, so a call that sat out a slow client's time would be
    // caught.
    EXPECT_LT(slowest, 100ms) << "a frame waited for the client";

    // Every case, refused or not, must leave the socket listening and the lock held.
    EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", {"/next.wav"}));
    EXPECT_EQ(first.TakeHandedOverPaths(), Paths{"/next.wav"}) << "the channel still works";
    SingleInstance second;
    EXPECT_EQ(second.Claim("morvelanii_pro"), SingleInstance::Outcome::AlreadyRunning);
  }
}

// The socket file stays root's here, so HandOver has to judge by who is listening, not by who owns
// the file.
TEST_F(HandOver, AListenerOfAnotherUserGetsNoPath) {
  const std::string socketPath = SingleInstance::SocketPath("morvelanii_pro");
  // `ready` tells the test that the child is listening, and `finish` keeps the child alive until
  // HandOver has returned. Without them HandOver could fail just because nobody was there.
  int ready[2];
  int finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  std::thread listener([&] {
    EXPECT_EQ(AsOtherUser([&] {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                    listen(fd, 8) != 0)
                  return 1;
                // The child's exit codes tell where it stopped: 1 for bind or listen, 2 for
                // reporting that it is ready, 3 for the wait.
                char byte = 1;
                if (write(ready[1], &byte, 1) != 1) return 2;
                return read(finish[0], &byte, 1) == 1 ? 0 : 3;  // until the test is done
              }),
              0);
  });
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {"/mine.wav"})) << "so the user is told instead";
  ASSERT_EQ(write(finish[1], &byte, 1), 1);
  listener.join();
  for (const int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);
}

// A runtime folder that others could reach, or that leads elsewhere, holds no
// socket; the lock still tells a second start that an editor runs.
TEST_F(HandOver, AFolderThatIsNotPrivateGetsNoSocketButTheNoticeStillWorks) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::function<fs::path(const fs::path& folder)> runtime;
  } cases[] = {
      {"a link to a private folder",
       [](const fs::path& folder) {
         // The target itself is private, so only the link in front of it can rule the folder out.
         fs::create_directory(folder / "real");
         fs::permissions(folder / "real", fs::perms::owner_all, fs::perm_options::replace);
         fs::create_directory_symlink(folder / "real", folder / "link");
         return folder / "link";
       }},
      {"open to everyone (0755)",
       [](const fs::path& folder) {
         fs::create_directory(folder / "open");
         fs::permissions(folder / "open", fs::perms(0755), fs::perm_options::replace);
         return folder / "open";
       }},
      {"the group may enter (0710)",
       [](const fs::path& folder) {
         fs::create_directory(folder / "group");
         // Replacing the mode makes it exact whatever the umask was. Here the group may only pass
         // through, not list or write, and that is already too much.
         fs::permissions(folder / "group", fs::perms(0710), fs::perm_options::replace);
         return folder / "group";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path runtime = c.runtime(folder_);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_FALSE(SingleInstance::IsPrivateFolder(runtime));
    SingleInstance first;
    ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
    // symlink_status does not follow links, so a dangling link at the socket's path would also
    // count as something there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(SingleInstance::SocketPath("morvelanii_pro")))) << "no socket";
    EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", {"/loop.wav"}));
    EXPECT_EQ(first.TakeHandedOverPaths(), Paths{});
    SingleInstance second;
    EXPECT_EQ(second.Claim("morvelanii_pro"), SingleInstance::Outcome::AlreadyRunning) << "the notice";
  }
  EXPECT_TRUE(SingleInstance::IsPrivateFolder(folder_)) << "the fixture's own folder is private";
}

// A runtime folder of another user is not used at all: the lock goes to this
// user's folder in /tmp, and nothing is written into theirs.
TEST_F(HandOver, ARuntimeFolderOfAnotherUserIsLeftAlone) {
  namespace fs = std::filesystem;
  const fs::path theirs = folder_ / "theirs";
  fs::create_directory(theirs);
  fs::permissions(theirs, fs::perms::owner_all, fs::perm_options::replace);
  // The mode is already 0700, so the owner is the only thing wrong with this folder. Giving it
  // away needs root.
  ASSERT_EQ(chown(theirs.c_str(), OtherUser, OtherUser), 0);
  setenv("XDG_RUNTIME_DIR", theirs.c_str(), 1);
  // A class of this run only: the folder in /tmp is shared with anything else run as root.
  const std::string name = "morvelanii_test_" + std::to_string(getpid());
  const std::string lock = SingleInstance::LockPath(name);
  // rfind from position 0 matches only at the start, so npos means that the lock's path does not
  // begin with their folder.
  EXPECT_EQ(lock.rfind(theirs.string(), 0), std::string::npos) << lock;
  {
    SingleInstance first;
    ASSERT_EQ(first.Claim(name), SingleInstance::Outcome::First);
    SingleInstance second;
    EXPECT_EQ(second.Claim(name), SingleInstance::Outcome::AlreadyRunning) << "the notice";
  }
  EXPECT_TRUE(fs::is_empty(theirs));
  // TearDown removes only the fixture's folder, so the lock file outside it is deleted here, once
  // both instances have ended.
  fs::remove(lock);
}

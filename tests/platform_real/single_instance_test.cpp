/*
 * Checks that one editor per display can claim a name and that a later start can pass it a path.
 * The lock and socket paths come from XDG_RUNTIME_DIR, the name and an identity made from DISPLAY,
 * so the fixtures set both variables before any claim. The object that claimed first holds the
 * lock and receives the paths; when it ends, the lock is free again and the socket file is gone.
 */
#include "platform/linux/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/test_files.h"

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
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    setenv("DISPLAY", ":41.0", 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(SingleInstanceLock, SecondClaimOnTheSameDisplayFindsTheFirstUntilItEnds) {
  EXPECT_EQ(SingleInstance::LockPath("morvelanii_pro"), (folder_ / "morvelanii_pro-_41.lock").string());
  {
    SingleInstance first;
    ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
    SingleInstance second;
    EXPECT_EQ(second.Claim("morvelanii_pro"), SingleInstance::Outcome::AlreadyRunning);
    // The identity follows DISPLAY at the time of the claim, so another display is free while
    // `first` still holds display 41.
    setenv("DISPLAY", ":42", 1);
    SingleInstance otherDisplay;
    EXPECT_EQ(otherDisplay.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
    // `:41` and the fixture's `:41.0` give one identity, so the last claim asks for the very lock
    // that `first` held and succeeds only because the scope has ended.
    setenv("DISPLAY", ":41", 1);
  }
  SingleInstance afterTheFirstEnded;
  EXPECT_EQ(afterTheFirstEnded.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
}

// A socket's path must fit in 108 bytes: the hand-over tests run in a short
// private folder, as the runtime folder of a session is (/run/user/1000).
class HandOver : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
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
  EXPECT_EQ(first.TakeHandedOverPath(), std::nullopt) << "nothing handed over yet";

  const std::string path = "/home/chartmaker/loops/ドラム loop.wav";
  // Both hand-overs return before this same thread takes anything, so the sender must not wait for
  // the path to be taken, and the paths have to queue.
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", path));
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", "/second.ogg"));
  EXPECT_EQ(first.TakeHandedOverPath(), path);
  EXPECT_EQ(first.TakeHandedOverPath(), "/second.ogg") << "in the order they came";
  EXPECT_EQ(first.TakeHandedOverPath(), std::nullopt);

  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", "")) << "no path, nothing to hand over";
  EXPECT_FALSE(SingleInstance::HandOver("other_class", path)) << "nobody listens for another class";
}

TEST_F(HandOver, AfterTheFirstEndsNobodyTakesAHandOver) {
  {
    SingleInstance first;
    ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
  }
  EXPECT_FALSE(std::filesystem::exists(SingleInstance::SocketPath("morvelanii_pro"))) << "its socket went with it";
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", "/loop.wav"));

  // A socket file left by an editor that crashed is replaced by the next first one.
  const std::string stale = SingleInstance::SocketPath("morvelanii_pro");
  // Binding a socket fails when any file exists at its path, so the new first one has to remove
  // this file. The lock decides who is first; a leftover socket file does not count as a running
  // editor.
  std::ofstream(stale) << "left over";
  SingleInstance next;
  ASSERT_EQ(next.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
  EXPECT_TRUE(SingleInstance::HandOver("morvelanii_pro", "/loop.wav"));
  EXPECT_EQ(next.TakeHandedOverPath(), "/loop.wav");
}

TEST_F(SingleInstanceLock, ARuntimeFolderTooDeepForASocketStillLocks) {
  // 120 characters alone exceed a socket path's 108 bytes but are still a valid folder name, so
  // the lock file can be created where the socket cannot.
  const std::filesystem::path deep = folder_ / std::string(120, 'd');
  std::filesystem::create_directories(deep);
  std::filesystem::permissions(deep, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  SingleInstance first;
  // The claim counts as First without a socket: the lock alone keeps a second editor out, and only
  // the hand-over is lost.
  ASSERT_EQ(first.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
  SingleInstance second;
  EXPECT_EQ(second.Claim("morvelanii_pro"), SingleInstance::Outcome::AlreadyRunning);
  EXPECT_FALSE(SingleInstance::HandOver("morvelanii_pro", "/loop.wav")) << "so the second start tells the user";
  EXPECT_EQ(first.TakeHandedOverPath(), std::nullopt);
}

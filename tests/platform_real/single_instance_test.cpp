#include "platform/linux/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
    setenv("DISPLAY", ":42", 1);
    SingleInstance otherDisplay;
    EXPECT_EQ(otherDisplay.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
    setenv("DISPLAY", ":41", 1);
  }
  SingleInstance afterTheFirstEnded;
  EXPECT_EQ(afterTheFirstEnded.Claim("morvelanii_pro"), SingleInstance::Outcome::First);
}

/*
 * Checks that a claimed name is held by one instance at a time, and that a later start can pass a
 * path to the holder. The tests that claim take their name from UniqueClass, so a running copy of
 * the program cannot disturb them. Claim has to come before HandOver, which fails while nobody
 * holds the name.
 */
#include "platform/win32/single_instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

std::string UniqueClass(const char* what) {
  // A name of this run only, so that no other process can hold it.
  return std::string("morvelanii_test_") + what + "_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

TEST(Win32SingleInstance, TheProgramsMutexIsNamedAfterItsWindowClass) {
  EXPECT_EQ(SingleInstance::MutexName("morvelanii_pro"), "Local\\morvelanii_pro");
}

TEST(Win32SingleInstance, SecondClaimSeesTheFirstUntilItEnds) {
  const std::string name = UniqueClass("claim");
  {
    SingleInstance first;
    ASSERT_EQ(first.Claim(name), SingleInstance::Outcome::First);
    SingleInstance second;
    EXPECT_EQ(second.Claim(name), SingleInstance::Outcome::AlreadyRunning);
    SingleInstance other;
    EXPECT_EQ(other.Claim(name + "_other"), SingleInstance::Outcome::First) << "another class is another program";
  }
  SingleInstance afterwards;
  EXPECT_EQ(afterwards.Claim(name), SingleInstance::Outcome::First) << "the mutex goes with its holder";
}

TEST(Win32SingleInstance, ASecondStartHandsItsPathToTheFirst) {
  const std::string name = UniqueClass("hand_over");
  const std::string path = "C:\\\xE9\x9F\xB3\\\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0.wav";  // any UTF-8 path
  EXPECT_FALSE(SingleInstance::HandOver(name, path)) << "nobody reads yet";
  SingleInstance first;
  ASSERT_EQ(first.Claim(name), SingleInstance::Outcome::First);
  EXPECT_EQ(first.TakeHandedOverPath(), std::nullopt);
  ASSERT_TRUE(SingleInstance::HandOver(name, path));
  // Both paths wait until they are taken: the second neither replaces the first nor overtakes it.
  ASSERT_TRUE(SingleInstance::HandOver(name, "second.wav"));
  EXPECT_EQ(first.TakeHandedOverPath(), path);
  EXPECT_EQ(first.TakeHandedOverPath(), "second.wav");
  EXPECT_EQ(first.TakeHandedOverPath(), std::nullopt);
}

}  // namespace

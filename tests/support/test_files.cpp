#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

std::filesystem::path FreshTestFolder() {
  const char* root = std::getenv("MORVELAN_TEST_TMP");
  std::filesystem::path base = root != nullptr ? std::filesystem::path(root)
                                               : std::filesystem::temp_directory_path() / "morvelan-tests";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "outside-test";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = base / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

#pragma once
// Files for tests: a fresh folder per test and small helpers to read and write bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An empty folder for the calling test, under MORVELAN_TEST_TMP (or the
// system's temporary folder), named after the test.
std::filesystem::path FreshTestFolder();

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

#pragma once
// Files for tests: a fresh folder per test, and whole files as bytes.
#include <filesystem>

#include "fixtures/file_bytes.h"

// An empty folder for the calling test, under MORVELAN_TEST_TMP (or the
// system's temporary folder), named after the test.
std::filesystem::path FreshTestFolder();

// The scan for slice files an earlier export left, over a folder of arbitrary
// names: it must list exactly the regular files the export names for slice N
// or later of the format just written (N and the format from the input) and
// every slice file of the other format, sorted, and nothing else.
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/sound_path.h"
#include "editor/slice_export.h"
#include "editor/stale_slices.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

bool UsableName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 && name.find('\0') == std::string::npos;
}

// True when the export writes slice n of `soundPath` as `path`, n >= first
// in the format just written (`written`), any n in the other.
bool NamedAsStaleSlice(const std::string& soundPath, const std::string& path, int first, const std::string& written) {
  const std::string prefix = SoundPathBase(soundPath) + "_";
  if (path.size() < prefix.size() + 4 || path.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string extension = path.substr(path.size() - 3);
  if (path[path.size() - 4] != '.' || (extension != "wav" && extension != "ogg")) return false;
  const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - 4);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(digits);
  return (number >= first || extension != written) && SliceFileName(soundPath, number, extension.c_str()) == path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int sliceCount = (data[0] | data[1] << 8) & 0x7FFF;
  const std::string written = data[1] & 0x80 ? "ogg" : "wav";
  std::vector<std::string> parts(1);
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == '/')
      parts.emplace_back();
    else
      parts.back().push_back(static_cast<char>(data[i]));
  }
  if (!UsableName(parts[0]) || parts.size() > 33) return 0;

  const fs::path folder = fuzz::ScratchFolder() / "stale";
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directory(folder, error);
  if (error) fuzz::Fail("no scratch folder");
  const std::string soundPath = (folder / parts[0]).string();
  // Each further part: a kind byte (file, folder, link to a file), then the name.
  for (std::size_t k = 1; k < parts.size(); ++k) {
    if (parts[k].empty()) continue;
    const int kind = static_cast<unsigned char>(parts[k][0]) % 3;
    const std::string name = parts[k].substr(1);
    if (!UsableName(name)) continue;
    const fs::path path = folder / name;
    if (kind == 0) std::ofstream(path, std::ios::binary) << "x";
    if (kind == 1) fs::create_directory(path, error);
    if (kind == 2) fs::create_symlink(soundPath, path, error);
  }
  if (!fs::exists(soundPath, error)) std::ofstream(soundPath, std::ios::binary) << "x";

  const std::vector<std::string> stale = StaleSliceFiles(soundPath, sliceCount, written);
  if (!std::is_sorted(stale.begin(), stale.end()) || std::adjacent_find(stale.begin(), stale.end()) != stale.end())
    fuzz::Fail("the stale files not sorted or listed twice");
  std::set<std::string> expected;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string path = (folder / entry.path().filename()).string();
    if (fs::is_regular_file(entry.symlink_status(error)) && NamedAsStaleSlice(soundPath, path, sliceCount, written))
      expected.insert(path);
  }
  if (std::set<std::string>(stale.begin(), stale.end()) != expected) fuzz::Fail("other files than the stale slices");
  return 0;
}

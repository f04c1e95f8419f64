#pragma once
// Helpers of the robustness tests: small files built in code, the program run
// with a time limit, and small file systems that fill up.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/file_bytes.h"
#include "fixtures/save_file_fixtures.h"

namespace robustness {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path FreshFolder(const std::string& name);

// A canonical 44-byte-header 16-bit PCM WAV with a moving signal.
Bytes CanonicalWav(int channels, int rate, int frames);
void PutLittleEndian(Bytes& bytes, std::size_t offset, std::uint32_t value, int width);
// A 44-byte-header WAV whose RIFF and data sizes both match its length.
bool IsCompleteWav(const Bytes& bytes);

struct ProgramRun {
  int exitCode = -1;     // the program's exit code; 124 when it ran out of time
  bool signalled = false;
  std::string errors;    // what it wrote to stderr
  double seconds = 0;    // how long it ran
};
// Runs the program with the arguments, at most `seconds` long, its
// environment changed by `environment`, arguments of env(1) ("-u", "NAME",
// "NAME=value"). Runs from several threads at once keep their streams apart.
ProgramRun RunProgram(const std::vector<std::string>& args, int seconds = 60,
                      const std::vector<std::string>& environment = {});
// The same with another copy of the program.
ProgramRun RunProgramAt(const std::filesystem::path& program, const std::vector<std::string>& args, int seconds = 60,
                        const std::vector<std::string>& environment = {});

// A tmpfs of `bytes` mounted for the test (root only); Mounted() false otherwise.
class SmallDisk {
 public:
  SmallDisk(const std::string& name, std::size_t bytes);
  ~SmallDisk();
  bool Mounted() const { return mounted_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // Fills the disk but `leaveFree` bytes with a filler file.
  void Fill(std::size_t leaveFree);
  bool MakeReadOnly();

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

// Files in a folder, by name, except the ones given.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

}  // namespace robustness

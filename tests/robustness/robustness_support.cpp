/*
 * Gives the robustness tests their scratch folders, synthetic sounds, program runs and small
 * disks. A run is put together as one shell command, env around timeout around the program, with
 * stderr sent to a file that is read back once the command ends. Runs share only an atomic
 * counter, which gives each its own stderr folder. A small disk is a tmpfs mounted over a fresh
 * folder, and the mount must have succeeded before the disk is filled.
 */
#include "robustness_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fixtures/wav_fixtures.h"

namespace robustness {

// The process id keeps test programs running side by side apart. Within one process, asking for
// the same name again deletes what the first caller put there.
std::filesystem::path FreshFolder(const std::string& name) {
  const char* base = std::getenv("MORVELAN_TEST_TMP");
  const std::filesystem::path folder =
      std::filesystem::path(base ? base : "/tmp") / ("robustness-" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

bool IsCompleteWav(const Bytes& b) {
  // Must precede the reads below, which reach byte 43. A 444-byte file passes with 400 at offset
  // 40 and 436 at offset 4.
  if (b.size() < 44) return false;
  auto le32 = [&](std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
  };
  return le32(40) == b.size() - 44 && le32(4) == b.size() - 8;
}

// The caller keeps offset + width within the bytes and width at 4 or less. With width 2,
// 0x7FFFFFFF writes FF FF and drops the rest.
void PutLittleEndian(Bytes& bytes, std::size_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes CanonicalWav(int channels, int rate, int frames) {
  std::vector<std::int16_t> samples;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<std::int16_t>(12000 * std::sin(f * 0.031 * (c + 1)) * ((f / 2000) % 2 ? 1.0 : 0.3)));
  // The leading :: is needed: a plain CanonicalWav would find this three-argument function and not
  // compile.
  return ::CanonicalWav(static_cast<std::uint16_t>(channels), static_cast<std::uint32_t>(rate), 16, Pcm16Bytes(samples));
}

namespace {
std::string Quote(const std::string& s) {
  std::string q = "'";
  // A quote can't be escaped inside single quotes, so it closes, adds \' and reopens: it's becomes
  // 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, int seconds,
                      const std::vector<std::string>& environment) {
  return RunProgramAt(MORVELANII_PROGRAM, args, seconds, environment);
}

ProgramRun RunProgramAt(const std::filesystem::path& program, const std::vector<std::string>& args, int seconds,
                        const std::vector<std::string>& environment) {
  // A folder per run, so that runs from several threads keep their streams apart.
  static std::atomic<int> runs{0};
  const std::filesystem::path errors = FreshFolder("run-errors-" + std::to_string(runs++)) / "stderr.txt";
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::string command = "env";
  // These must stand before timeout, since env takes its options and assignments only ahead of the
  // command.
  for (const std::string& change : environment) {
    command += ' ';
    command += Quote(change);
  }
  // A program that ignores the first signal is killed 5 seconds later, so a run can last seconds +
  // 5.
  command += " timeout -k 5 ";
  command += std::to_string(seconds);
  command += ' ';
  command += Quote(program.string());
  for (const std::string& a : args) {
    command += ' ';
    command += Quote(a);
  }
  command += " >/dev/null 2>";
  command += Quote(errors.string());
  command += " </dev/null";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  // timeout passes a fatal signal on as 128 + the signal's number
  run.signalled = WIFSIGNALED(status) || (run.exitCode > 128 && run.exitCode != 124);
  const Bytes text = ReadFileBytes(errors);
  run.errors.assign(text.begin(), text.end());
  return run;
}

SmallDisk::SmallDisk(const std::string& name, std::size_t bytes) : folder_(FreshFolder(name)) {
  if (geteuid() != 0) return;
  const std::string command = "mount -t tmpfs -o size=" + std::to_string(bytes) + ",mode=0777 tmpfs '" +
                              folder_.string() + "' 2>/dev/null";
  mounted_ = std::system(command.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted_) std::system(("umount -l '" + folder_.string() + "' 2>/dev/null").c_str());
}

// Check Mounted() first: without the mount this would fill the file system that holds the test
// folder.
void SmallDisk::Fill(std::size_t leaveFree) {
  const std::filesystem::path filler = folder_ / "filler.bin";
  {
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    if (!f) return;
    // Unbuffered, so a full disk shows at once as a short fwrite count, which ends the loop.
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
  }
  const auto size = std::filesystem::file_size(filler);
  // The comparison keeps the unsigned subtraction from wrapping when the filler is smaller than
  // leaveFree.
  std::filesystem::resize_file(filler, size > leaveFree ? size - leaveFree : 0);
}

bool SmallDisk::MakeReadOnly() {
  return mounted_ && std::system(("mount -o remount,ro '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory order is unspecified; tests compare these lists directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace robustness

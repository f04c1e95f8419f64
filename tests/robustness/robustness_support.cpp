#include "robustness_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace robustness {

std::filesystem::path FreshFolder(const std::string& name) {
  const char* base = std::getenv("MORVELAN_TEST_TMP");
  const std::filesystem::path folder =
      std::filesystem::path(base ? base : "/tmp") / ("robustness-" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutLittleEndian(Bytes& bytes, std::size_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes CanonicalWav(int channels, int rate, int frames) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
  Bytes b(44 + dataBytes, 0);
  const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
  const std::size_t at[] = {0, 8, 12, 36};
  for (int i = 0; i < 4; ++i) std::copy(tags[i], tags[i] + 4, b.begin() + at[i]);
  PutLittleEndian(b, 4, dataBytes + 36, 4);
  PutLittleEndian(b, 16, 16, 4);
  PutLittleEndian(b, 20, 1, 2);
  PutLittleEndian(b, 22, channels, 2);
  PutLittleEndian(b, 24, rate, 4);
  PutLittleEndian(b, 28, rate * channels * 2, 4);
  PutLittleEndian(b, 32, channels * 2, 2);
  PutLittleEndian(b, 34, 16, 2);
  PutLittleEndian(b, 40, dataBytes, 4);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      const double v = 12000 * std::sin(f * 0.031 * (c + 1)) * ((f / 2000) % 2 ? 1.0 : 0.3);
      PutLittleEndian(b, 44 + (f * channels + c) * 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
  return b;
}

Bytes SaveFileBytes(int bpmWhole, int bpmHundredths, int tailMs, int shift, const std::vector<int>& markers) {
  Bytes b(49160, 0);
  b[0] = static_cast<std::uint8_t>(bpmWhole >> 8);
  b[1] = static_cast<std::uint8_t>(bpmWhole);
  b[2] = static_cast<std::uint8_t>(bpmHundredths);
  b[3] = static_cast<std::uint8_t>(tailMs >> 8);
  b[4] = static_cast<std::uint8_t>(tailMs);
  b[5] = static_cast<std::uint8_t>((shift + 256) >> 8);
  b[6] = static_cast<std::uint8_t>(shift + 256);
  b[7] = 1;
  for (int m : markers) b[7 + m] = 1;
  return b;
}

namespace {
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, int seconds) {
  const std::filesystem::path errors = FreshFolder("run-errors") / "stderr.txt";
  std::string command = "timeout -k 5 " + std::to_string(seconds) + " " + Quote(MORVELANII_PROGRAM);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " >/dev/null 2>" + Quote(errors.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  // timeout passes a fatal signal on as 128 + the signal's number
  run.signalled = WIFSIGNALED(status) || (run.exitCode > 128 && run.exitCode != 124);
  const Bytes text = ReadBytes(errors);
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

void SmallDisk::Fill(std::size_t leaveFree) {
  const std::filesystem::path filler = folder_ / "filler.bin";
  {
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    if (!f) return;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
  }
  const auto size = std::filesystem::file_size(filler);
  std::filesystem::resize_file(filler, size > leaveFree ? size - leaveFree : 0);
}

bool SmallDisk::MakeReadOnly() {
  return mounted_ && std::system(("mount -o remount,ro '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace robustness

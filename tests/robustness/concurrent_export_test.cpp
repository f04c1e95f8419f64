// Two exports of one sound at the same time with different settings: the
// second waits for the first, so the folder ends with the whole files of one
// run, never a mix of both, and no slice is ever seen half written.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/folder_locks.h"
#include "robustness_support.h"

using namespace robustness;

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, Bytes>;

struct Fixture {
  // 30 s of stereo and 60 slices, about 5 MB to write: long enough for two runs to cross.
  Bytes sound = CanonicalWav(2, 44100, 30 * 44100);
  Bytes save = LayoutFileBytes(120, 0, 40, 0, EveryBeat());

  static std::vector<int> EveryBeat() {
    std::vector<int> markers;
    for (int tick = 48; tick < 60 * 48; tick += 48) markers.push_back(tick);
    return markers;
  }
  void Place(const fs::path& folder) const {
    WriteFileBytes(folder / "song.wav", sound);
    WriteFileBytes(folder / "song.mvl", save);
  }
};

// What an export wrote: every file but the sound and its save file.
Files Written(const fs::path& folder) {
  Files files;
  for (const std::string& name : FileNames(folder))
    if (name != "song.wav" && name != "song.mvl") files[name] = ReadFileBytes(folder / name);
  return files;
}

// Two settings that give the same file names with other bytes (the slices
// fall elsewhere in the sound, the chart has another BPM).
const std::vector<std::vector<std::string>> kSettings = {{"--bpm", "120"}, {"--bpm", "150"}};

std::vector<std::string> ExportArgs(const fs::path& folder, const std::vector<std::string>& setting) {
  std::vector<std::string> args = {"--export", (folder / "song.wav").string(), "--bms"};
  args.insert(args.end(), setting.begin(), setting.end());
  return args;
}

TEST(TwoExportsAtOnce, LeaveTheWholeFilesOfOneRunAndNoTornSlice) {
  const Fixture fixture;
  std::vector<Files> alone;
  for (std::size_t k = 0; k < kSettings.size(); ++k) {
    const fs::path folder = FreshFolder("alone-" + std::to_string(k));
    fixture.Place(folder);
    const ProgramRun run = RunProgram(ExportArgs(folder, kSettings[k]));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    alone.push_back(Written(folder));
    ASSERT_EQ(alone.back().size(), 61u) << "60 slices and the chart";
  }
  ASSERT_NE(alone[0], alone[1]) << "the two settings must write other bytes";

  const fs::path folder = FreshFolder("together");
  fixture.Place(folder);
  // Held here while both start, so that both are running when it is let go.
  SystemFolderLocks locks;
  std::unique_ptr<FolderLocks::Held> held = locks.Lock(folder.string(), false);
  ASSERT_NE(held, nullptr);
  std::vector<std::future<ProgramRun>> runs;
  for (const auto& setting : kSettings)
    runs.push_back(std::async(std::launch::async, [&, setting] { return RunProgram(ExportArgs(folder, setting)); }));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  held.reset();

  // While they write, every slice there is whole.
  int looks = 0;
  while (runs[0].wait_for(std::chrono::seconds(0)) != std::future_status::ready ||
         runs[1].wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    for (const std::string& name : FileNames(folder)) {
      if (name.rfind("song_", 0) != 0) continue;
      EXPECT_TRUE(IsCompleteWav(ReadFileBytes(folder / name))) << "a torn slice: " << name;
    }
    ++looks;
  }
  for (auto& future : runs) {
    const ProgramRun run = future.get();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("morvelanii: waiting for another export writing into " + folder.string() + "/\n"),
              std::string::npos)
        << "did not wait: " << run.errors;
  }
  const Files together = Written(folder);
  EXPECT_TRUE(together == alone[0] || together == alone[1])
      << "a mix of both runs, or a file left over (" << together.size() << " files, looked " << looks << " times)";
}

// The line that says it waits names the folder as every other line names
// files: its escapes spelled out, so a folder name sends the terminal nothing.
TEST(TwoExportsAtOnce, TheWaitingLineSpellsOutControlCharactersInTheFolder) {
  const fs::path folder = FreshFolder("esc\x1B[2J");
  WriteFileBytes(folder / "song.wav", CanonicalWav(1, 8000, 8000));
  WriteFileBytes(folder / "song.mvl", LayoutFileBytes(120, 0, 40, 0, {48}));
  SystemFolderLocks locks;
  std::unique_ptr<FolderLocks::Held> held = locks.Lock(folder.string(), false);
  ASSERT_NE(held, nullptr);
  std::future<ProgramRun> run =
      std::async(std::launch::async, [&] { return RunProgram({"--export", (folder / "song.wav").string()}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  held.reset();
  const ProgramRun done = run.get();
  EXPECT_EQ(done.exitCode, 0) << done.errors;
  EXPECT_NE(done.errors.find("waiting for another export writing into "), std::string::npos) << done.errors;
  EXPECT_NE(done.errors.find("esc\\x1B[2J"), std::string::npos) << done.errors;
  EXPECT_EQ(done.errors.find('\x1B'), std::string::npos) << done.errors;
}

}  // namespace

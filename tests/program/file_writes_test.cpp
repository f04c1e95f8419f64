// Every file the program writes, through every writer: beside the sound,
// whatever its name, and never through a link standing at its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_system.h"
#include "editor/recovery.h"
#include "editor/save_file.h"
#include "program/export_command.h"
#include "sound/demo_loop.h"
#include "sound/wav_writer.h"
#include "support/session.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Half a second of 12 kHz mono with a tone, and a layout of two slices.
SoundClip ShortSound() {
  SoundClip clip = SoundLastingTicks(96);
  for (std::int32_t i = 0; i < clip.entryCount; i += 2) clip.entries[i] = (i / 2) % 40 < 20 ? 3000 : -3000;
  return clip;
}

SliceLayout TwoSlices() {
  SliceLayout layout;
  layout.markers[48] = 1;
  return layout;
}

// A sound (a UTF-8 path) and its save file.
void PlaceSound(const std::string& sound) {
  ASSERT_TRUE(WriteWav(ShortSound(), sound).Ok());
  ASSERT_TRUE(WriteWholeFile(SaveFileName(sound), SaveFileBytes(TwoSlices())).Ok());
}

// The command's exit code; a failure other than `expected` is reported with its lines.
int RunExport(const std::vector<std::string>& args, int expected = 0) {
  CapturedStream err;
  const int code = RunExportCommand(ParseCommandLine(args), err.file());
  if (code != expected) ADD_FAILURE() << err.Text();
  return code;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8FromPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// A sound whose file name has four characters or fewer names its files with
// the whole name, in its own folder; longer names still drop four.
TEST(ShortSoundNames, WriteAndReadTheirFilesBesideTheSound) {
  struct Case {
    std::string sound;
    std::string base;
    bool onWindows;
    bool chart = true;  // a name with a control character gets its slices but no chart
  } cases[] = {
      {"ab", "ab", true},
      {"abcd", "abcd", true},
      {"\xE9\x9F\xB3", "\xE9\x9F\xB3", true},
      {"a\tb", "a\tb", false, false},
      {"\x01\x02", "\x01\x02", false, false},
      {"abcde", "a", true},
      {"loop.wav", "loop", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sound));
#ifdef _WIN32
    if (!c.onWindows) continue;
#endif
    const fs::path root = FreshTestFolder();
    const fs::path folder = root / "sub";
    fs::create_directories(folder);
    const std::string sound = Utf8FromPath(folder) + "/" + c.sound;
    PlaceSound(sound);
    const int expectedCode = c.chart ? 0 : 1;
    ASSERT_EQ(RunExport({"--export", sound, "--bms"}, expectedCode), expectedCode);
    std::vector<std::string> expected = {c.sound, c.base + ".mvl", c.base + "_000.wav", c.base + "_001.wav"};
    if (c.chart) expected.push_back(c.base + ".bms");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder), expected);
    EXPECT_EQ(NamesIn(root), std::vector<std::string>{"sub"}) << "written beside the folder";
  }
}

struct Writer {
  const char* name;
  std::string file;  // what it writes, in the sound's folder (or the recovery folder)
  std::function<void(const fs::path& sound, const fs::path& recoveryFolder)> write;
};

// An editor with the sound loaded (its path only; the writers need no samples).
struct EditorOf {
  Session session;
  explicit EditorOf(const fs::path& sound) {
    SoundClip clip = ShortSound();
    clip.path = sound.string();
    session.LoadSound(std::move(clip));
    session.Editor().layout = TwoSlices();
    session.Frames(1);
  }
};

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"WAV slices", "ab_000.wav", [](const fs::path& sound, const fs::path&) { RunExport({"--export", sound.string()}); }},
      {"Ogg slices", "ab_001.ogg",
       [](const fs::path& sound, const fs::path&) { RunExport({"--export", sound.string(), "--format", "ogg"}); }},
      {"chart", "ab.bms", [](const fs::path& sound, const fs::path&) { RunExport({"--export", sound.string(), "--bms"}); }},
      {"save file", "ab.mvl",
       [](const fs::path& sound, const fs::path&) {
         EditorOf editor(sound);
         editor.session.Answer(true);
         editor.session.Answer(true);  // the overwrite question, when a file stands there
         editor.session.Editor().savedDataExists = true;
         SaveLayout(editor.session.Editor(), editor.session.Services());
       }},
      {"recovery copy", "", [](const fs::path& sound, const fs::path& recoveryFolder) {
         EditorOf editor(sound);
         editor.session.Editor().layout.markers[24] = 1;
         EXPECT_TRUE(WriteRecoveryCopy(editor.session.Editor(), recoveryFolder.string()).Written());
       }},
      {"demo loop", "ab", [](const fs::path& sound, const fs::path&) { EXPECT_TRUE(WriteDemoLoop(sound.string()).Ok()); }},
  };
  return writers;
}

// A link at the name is replaced by the file, and its target, wherever it
// is, stays as it was; so does a link at the fixed temporary name an older
// version wrote through (name + ".tmp").
TEST(EveryWriter, ReplacesALinkAtItsNameAndWritesThroughNone) {
  if (!kTestsCanMakeSymlinks) GTEST_SKIP() << "no symbolic links here";
  const std::vector<std::uint8_t> kept = {7, 7};
  struct Link {
    const char* name;
    std::string at;      // after the written file's name
    std::string target;  // in the folder elsewhere
  } links[] = {
      {"a link to a file elsewhere", "", "kept.bin"},
      {"a dangling link", "", "absent.bin"},
      {"a link at the old temporary name", ".tmp", "kept.bin"},
  };
  for (const Writer& writer : Writers()) {
    for (const Link& link : links) {
      SCOPED_TRACE(std::string(writer.name) + ", " + link.name);
      const fs::path root = FreshTestFolder();
      const fs::path folder = root / "sub";
      const fs::path recovery = root / "recovery";
      const fs::path elsewhere = root / "elsewhere";
      for (const fs::path& f : {folder, recovery, elsewhere}) fs::create_directories(f);
      WriteFileBytes(elsewhere / "kept.bin", kept);
      const fs::path sound = folder / "ab";
      PlaceSound(sound.string());
      const fs::path written = writer.file.empty() ? fs::path(RecoveryFileName(recovery.string(), sound.string()))
                                                   : folder / writer.file;
      fs::remove(written);
      fs::create_symlink(elsewhere / link.target, written.string() + link.at);

      writer.write(sound, recovery);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written))) << "no file where the link was";
      std::error_code error;
      EXPECT_GT(fs::file_size(written, error), 2u) << error.message();
      EXPECT_EQ(NamesIn(elsewhere), std::vector<std::string>{"kept.bin"}) << "a link was followed";
      EXPECT_EQ(ReadFileBytes(elsewhere / "kept.bin"), kept) << "a link was written through";
      if (!link.at.empty()) {
        EXPECT_TRUE(fs::is_symlink(written.string() + link.at)) << "the other link was touched";
      }
      for (const fs::path& f : {folder, recovery}) {
        for (const std::string& name : NamesIn(f)) EXPECT_NE(name.rfind(".mv", 0), 0u) << "left " << name;
      }
    }
  }
}

}  // namespace

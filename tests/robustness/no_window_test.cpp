// The editor where no window can be opened (a shell over SSH, a service):
// it must say why and end at once, never run unseen.
#include <gtest/gtest.h>

#include "robustness_support.h"

using namespace robustness;

namespace {

constexpr const char* Head = "morvelanii: cannot open a window: ";
constexpr const char* Tail = "; run it in a desktop session, or use --export\n";

TEST(NoWindow, TheEditorSaysWhyAndExitsAtOnce) {
  const auto folder = FreshFolder("no-window");
  WriteFileBytes(folder / "song.wav", CanonicalWav(2, 22050, 22050));
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    std::string reason;  // empty: any
  } cases[] = {
      // SDL falls back on a driver that draws nowhere, without a word.
      {"no display", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"}, ""},
      {"X11 asked for", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, "x11 not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunProgram({(folder / "song.wav").string()}, 20, c.environment);
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_LT(run.seconds, 5.0) << "it took its time";
    const std::size_t head = run.errors.find(Head);
    ASSERT_NE(head, std::string::npos) << run.errors;
    const std::size_t from = head + std::string(Head).size();
    const std::size_t tail = run.errors.find(Tail, from);
    ASSERT_NE(tail, std::string::npos) << run.errors;
    const std::string reason = run.errors.substr(from, tail - from);
    EXPECT_FALSE(reason.empty());
    if (!c.reason.empty()) {
      EXPECT_EQ(reason, c.reason);
    }
  }
}

}  // namespace
